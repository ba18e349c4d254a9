#pragma once
// The push button's peer. A click or the space bar presses it (the control's
// own handling), and so does Enter without Shift, Ctrl or Alt while it has
// the focus.

#include "Win32Control.h"

namespace toolkit::win32 {

class Win32Button final : public Win32Peer<ButtonPeer> {
public:
    Win32Button(Win32Form& form, PeerEvents& events);

    void setText(std::string_view text) override;

    void notified(WORD code) override;
    LONG accessibleRole() const override { return ROLE_SYSTEM_PUSHBUTTON; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool takesEnter() const override { return true; }

private:
    LRESULT keyPressed(WPARAM wParam, LPARAM lParam);
};

}  // namespace toolkit::win32
