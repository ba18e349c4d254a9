// The toolkit's backend on the system's own controls.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "Win32Application.h"
#include "Win32Button.h"
#include "Win32CheckBox.h"
#include "Win32Edit.h"
#include "Win32Form.h"
#include "Win32Label.h"
#include "Win32Memo.h"

namespace toolkit {

namespace win32 {

namespace {

Win32Form& formOf(FormPeer& form) { return static_cast<Win32Form&>(form); }

class Win32Backend final : public Backend {
public:
    // The window's thread takes the questions of assistive technology,
    // which come through the system's object model, one at a time.
    Win32Backend() : objectModel_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
        // The controls of version 6, which the manifest asks for.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }
    ~Win32Backend() override {
        if (SUCCEEDED(objectModel_)) CoUninitialize();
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
    HRESULT objectModel_;
};

}  // namespace

}  // namespace win32

// The program's command line is read from the system when it is needed.
std::unique_ptr<Backend> createBackend(int&, char**) { return std::make_unique<win32::Win32Backend>(); }

}  // namespace toolkit
