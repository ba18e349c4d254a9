#pragma once
// The check box's peer: the system's automatic check box, which a click or
// the space bar toggles, on the form's background.

#include "Win32Control.h"

namespace toolkit::win32 {

class Win32CheckBox final : public Win32Peer<CheckBoxPeer> {
public:
    Win32CheckBox(Win32Form& form, PeerEvents& events);

    void setText(std::string_view text) override;
    void setChecked(bool checked) override;
    bool checked() const override;

    HBRUSH background(HDC dc) override;
    LONG accessibleRole() const override { return ROLE_SYSTEM_CHECKBUTTON; }
    LONG accessibleState() const override { return checked() ? STATE_SYSTEM_CHECKED : 0; }
};

}  // namespace toolkit::win32
