#include "Win32Edit.h"

#include <windowsx.h>

#include <utility>

#include "InputContext.h"
#include "WideText.h"

namespace toolkit::win32 {

namespace {

// The character that WM_KEYDOWN of `key` makes, for the keys a path box
// takes that make one.
wchar_t characterOfKey(WPARAM key) {
    switch (key) {
    case VK_RETURN: return L'\r';
    case VK_ESCAPE: return 0x1B;
    case 'O': return 0x0F;  // with Ctrl
    default: return 0;
    }
}

}  // namespace

Win32Edit::Win32Edit(Win32Form& form, PeerEvents& events)
    : Win32Peer(form, events, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) {}

std::string Win32Edit::text() const { return narrow(windowText()); }

void Win32Edit::setText(std::string_view text) {
    // The program sets the text: no suggestions for it.
    closePathBox();
    // The control reports a change by code like one by the user.
    settingText_ = true;
    SetWindowTextW(handle(), widen(text).c_str());
    settingText_ = false;
}

void Win32Edit::selectAll() { SendMessageW(handle(), EM_SETSEL, 0, -1); }

std::string Win32Edit::selectedText() const {
    DWORD start = 0, end = 0;
    SendMessageW(handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring all = windowText();
    if (start >= end || end > all.size()) return {};
    return narrow(std::wstring_view(all).substr(start, end - start));
}

void Win32Edit::notified(WORD code) {
    if (code == EN_CHANGE && !settingText_) events_.peerTextEdited();
}

void Win32Edit::formMoved() { closePathBox(); }

LRESULT Win32Edit::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR: return characterTyped(wParam, lParam);
    case WM_KEYDOWN: return keyPressed(wParam, lParam);
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case Win32PathBox::kListingReadyMessage: return pathBoxMessage(message, wParam, lParam);
    default: return Win32Control::handleMessage(message, wParam, lParam);
    }
}

LRESULT Win32Edit::pathBoxMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    Win32PathBox* const box = pathBox();
    if (!box) return Win32Control::handleMessage(message, wParam, lParam);
    switch (message) {
    case WM_KILLFOCUS: box->focusLost(); break;
    case WM_ENABLE:
        if (!wParam) box->close();
        break;
    case WM_CONTEXTMENU: box->showContextMenu(lParam); return 0;
    case WM_MOUSEWHEEL:
        if (box->wheel(GET_WHEEL_DELTA_WPARAM(wParam))) return 0;
        break;
    case Win32PathBox::kListingReadyMessage: box->listingReady(); return 0;
    default: break;
    }
    return Win32Control::handleMessage(message, wParam, lParam);
}

// Ctrl+A selects the whole path, as in every text box of the system; the
// edit controls of some systems' versions do not do it themselves. (AltGr
// is Ctrl with Alt, and types letters of its own.) A path box takes the keys
// of its list and Ctrl+O first.
LRESULT Win32Edit::keyPressed(WPARAM wParam, LPARAM lParam) {
    if (Win32PathBox* const box = pathBox()) {
        // Set before the key is handled: Ctrl+O's character comes while the
        // dialog shows.
        takenCharacter_ = characterOfKey(wParam);
        if (box->keyPressed(wParam)) return 0;
        takenCharacter_ = 0;
    }
    if (wParam == 'A' && keyHeld(VK_CONTROL) && !keyHeld(VK_MENU) && !keyHeld(VK_SHIFT)) {
        selectAll();
        return 0;
    }
    return callOriginal(WM_KEYDOWN, wParam, lParam);
}

// Enter comes as 13 and Ctrl+Enter as 10; Alt+Enter types nothing (it comes
// as WM_SYSCHAR). The box takes every character after the report.
LRESULT Win32Edit::characterTyped(WPARAM wParam, LPARAM lParam) {
    const auto unit = static_cast<wchar_t>(wParam);
    if (unit == std::exchange(takenCharacter_, 0) && unit) return 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
        events_.peerKeyPressed(0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_ = 0;
    } else {
        highSurrogate_ = 0;
        events_.peerKeyPressed(unit);
    }
    return callOriginal(WM_CHAR, wParam, lParam);
}

}  // namespace toolkit::win32
