// The toolkit's backend on the system's own controls.

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include "Win32Application.h"
#include "Win32Button.h"
#include "Win32CheckBox.h"
#include "Win32Edit.h"
#include "Win32Form.h"
#include "Win32Label.h"
#include "Win32Memo.h"
#include "WideText.h"

namespace toolkit {

namespace win32 {

namespace {

Win32Form& formOf(FormPeer& form) { return static_cast<Win32Form&>(form); }

class Win32Backend final : public Backend {
public:
    // The system's drag and drop, which lets a form refuse files while they
    // are dragged, needs OLE on the user-interface thread; so do the
    // questions of assistive technology, which come through the system's
    // object model, one at a time.
    Win32Backend() : ole_(SUCCEEDED(OleInitialize(nullptr))) {
        // The controls of version 6, which the manifest asks for.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }
    ~Win32Backend() override {
        if (ole_) OleUninitialize();
    }
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::unique_ptr<ApplicationPeer> createApplication() override { return std::make_unique<Win32Application>(); }
    std::unique_ptr<FormPeer> createForm(PeerEvents& events) override { return std::make_unique<Win32Form>(events); }
    std::unique_ptr<LabelPeer> createLabel(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<Win32Label>(formOf(form), events);
    }
    std::unique_ptr<EditPeer> createEdit(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<Win32Edit>(formOf(form), events);
    }
    std::unique_ptr<MemoPeer> createMemo(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<Win32Memo>(formOf(form), events);
    }
    std::unique_ptr<ButtonPeer> createButton(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<Win32Button>(formOf(form), events);
    }
    std::unique_ptr<CheckBoxPeer> createCheckBox(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<Win32CheckBox>(formOf(form), events);
    }

private:
    bool ole_;
};

}  // namespace

}  // namespace win32

// The system gives a program without a console no standard handles to take
// by mistake, and one heap to all its threads.
// The DLLs that the program imports at its start are the system's known
// ones, which the loader takes from the system alone; the others are
// loaded when first called (CMakeLists.txt), after this.
void prepareProcess() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

// The program's command line is read from the system when it is needed.
std::unique_ptr<Backend> createBackend(int&, char**) { return std::make_unique<win32::Win32Backend>(); }

// From the wide command line: argv holds the arguments in the system's
// single-byte code page, which cannot hold every name a user's files have.
std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(win32::narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool toolkitCanStart(int, char**) { return true; }

bool tellAtStart(std::string_view text, StartMessage kind, std::string_view caption) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    const UINT icon = kind == StartMessage::Problem ? MB_ICONERROR : MB_ICONINFORMATION;
    return MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(),
                       MB_OK | icon | MB_TASKMODAL) != 0;
}

}  // namespace toolkit
