/*
 * Reports a press to the component as peerClicked, whether it comes as the control's own
 * BN_CLICKED notice or as an Enter key caught before the control sees it.
 */
#include "Win32Button.h"

#include "InputContext.h"
#include "WideText.h"

namespace toolkit::win32 {

Win32Button::Win32Button(Win32Form& form, PeerEvents& events) : Win32Peer(form, events, L"BUTTON", BS_PUSHBUTTON, 0) {}

void Win32Button::setText(std::string_view text) { SetWindowTextW(handle(), widen(text).c_str()); }

void Win32Button::notified(WORD code) {
    if (code == BN_CLICKED) events_.peerClicked();
}

LRESULT Win32Button::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN: return keyPressed(wParam, lParam);
    default: return Win32Control::handleMessage(message, wParam, lParam);
    }
}

// Enter gets this far only because takesEnter() makes dialogCode() claim it from the form's
// keyboard navigation. Space goes on to the control and returns through notified().
LRESULT Win32Button::keyPressed(WPARAM wParam, LPARAM lParam) {
    // Alt+Enter never comes here: with Alt held, keys come as WM_SYSKEYDOWN.
    if (wParam == VK_RETURN && !keyHeld(VK_SHIFT) && !keyHeld(VK_CONTROL) && !keyHeld(VK_MENU)) {
        events_.peerClicked();
        return 0;
    }
    return callOriginal(WM_KEYDOWN, wParam, lParam);
}

}  // namespace toolkit::win32
