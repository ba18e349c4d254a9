/*
 * Keeps no copy of the check mark: the system control holds and toggles it, and setChecked and
 * checked reach it by message.
 */
#include "Win32CheckBox.h"

#include "Win32Form.h"
#include "WideText.h"

namespace toolkit::win32 {

Win32CheckBox::Win32CheckBox(Win32Form& form, PeerEvents& events)
    : Win32Peer(form, events, L"BUTTON", BS_AUTOCHECKBOX, 0) {}

void Win32CheckBox::setText(std::string_view text) { SetWindowTextW(handle(), widen(text).c_str()); }

void Win32CheckBox::setChecked(bool checked) {
    SendMessageW(handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32CheckBox::checked() const { return SendMessageW(handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The brush fills the control's area, but text is drawn with the DC's own colours, so both must
// match the form.
HBRUSH Win32CheckBox::background(HDC dc) {
    SetTextColor(dc, form_.textColor());
    SetBkColor(dc, form_.background().colorRef());
    return form_.background().get();
}

}  // namespace toolkit::win32
