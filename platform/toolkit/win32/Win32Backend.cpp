// The toolkit's backend on the system's own controls.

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
};

}  // namespace

}  // namespace win32

// The program's command line is read from the system when it is needed.
std::unique_ptr<Backend> createBackend(int&, char**) { return std::make_unique<win32::Win32Backend>(); }

}  // namespace toolkit
