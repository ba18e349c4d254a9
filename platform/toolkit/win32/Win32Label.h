#pragma once
// The label's peer: a static text control, opaque in its own colour or the
// form's, which measures text in its own font. The window's status has an
// element of its own for UI Automation, a polite live region; other labels
// keep the system's.

#include <optional>

#include "ColorBrush.h"
#include "Win32Control.h"

namespace toolkit::win32 {

class Win32Label final : public Win32Peer<LabelPeer> {
public:
    Win32Label(Win32Form& form, PeerEvents& events);

    void setText(std::string_view text) override;
    void setColor(const Color& color) override;
    Size textSize(std::string_view text) const override;
    void setAccessibleRole(AccessibleRole role) override { role_ = role; }
    // The name that the toolkit gives the captioned control says it all:
    // the system's accessibility interface has no relation between them.
    void setLabelFor(ControlPeer&) override {}
    // A reader reads the status's text, as UI Automation and MSAA give it:
    // the details are not read.
    void announce(std::string_view details) override;

    HBRUSH background(HDC dc) override;
    LONG accessibleRole() const override {
        return role_ == AccessibleRole::Status ? ROLE_SYSTEM_STATUSBAR : ROLE_SYSTEM_STATICTEXT;
    }
    LONG accessibleState() const override { return STATE_SYSTEM_READONLY; }

protected:
    AutomationElement* makeAutomationElement() override;

private:
    std::optional<ColorBrush> color_;  // none: the form's
    AccessibleRole role_ = AccessibleRole::Caption;
};

}  // namespace toolkit::win32
