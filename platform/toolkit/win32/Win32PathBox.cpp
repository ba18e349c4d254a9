/*
 * Turns the keys, clicks and menu choices of one edit control into calls on the shared PathBox,
 * whose suggestions the popup list shows. A finished folder listing comes back as a message posted
 * to the box, so it takes its turn among the window's other messages. Ctrl+O and the menu's Browse
 * both lead to fileAsked.
 */
#include "Win32PathBox.h"

#include "InputContext.h"
#include "Win32FileDialog.h"
#include "Win32Folders.h"
#include "Win32PathMenu.h"

namespace toolkit::win32 {

namespace {

std::optional<SuggestionKey> suggestionKeyOf(WPARAM key) {
    // With Shift, Ctrl or Alt held no key walks the list, so Shift+Up stays a key of the edit
    // control.
    if (keyHeld(VK_SHIFT) || keyHeld(VK_CONTROL) || keyHeld(VK_MENU)) return std::nullopt;
    switch (key) {
    case VK_DOWN: return SuggestionKey::Down;
    case VK_UP: return SuggestionKey::Up;
    case VK_NEXT: return SuggestionKey::PageDown;
    case VK_PRIOR: return SuggestionKey::PageUp;
    case VK_RETURN: return SuggestionKey::Enter;
    case VK_ESCAPE: return SuggestionKey::Escape;
    default: return std::nullopt;
    }
}

}  // namespace

Win32PathBox::Win32PathBox(HWND box, PeerEvents& events)
    : PathBox(events, PathStyle::Windows, readWindowsFolder, windowsNameKey,
              [box] { PostMessageW(box, kListingReadyMessage, 0, 0); }),
      box_(box),
      list_(
          box, suggestions_, [this](std::size_t row) { clicked(row); }, [this](std::size_t row) { rowSelected(row); }) {
}

bool Win32PathBox::keyPressed(WPARAM key) {
    // Alt is ruled out because AltGr arrives as Ctrl+Alt and may be typing a character.
    if (key == 'O' && keyHeld(VK_CONTROL) && !keyHeld(VK_MENU) && !keyHeld(VK_SHIFT)) {
        fileAsked();
        return true;
    }
    const std::optional<SuggestionKey> walked = suggestionKeyOf(key);
    return walked && PathBox::keyPressed(*walked);
}

void Win32PathBox::pathChosen() {
    const int length = GetWindowTextLengthW(box_);
    SendMessageW(box_, EM_SETSEL, length, length);
}

void Win32PathBox::showContextMenu(LPARAM at) {
    close();
    if (!IsWindowEnabled(box_)) return;  // as the system's own edit control
    if (GetFocus() != box_) SetFocus(box_);
    if (showPathBoxMenu(box_, at) == PathBoxMenuChoice::Browse) fileAsked();
}

std::optional<std::string> Win32PathBox::folderToOpenAt(const std::string& text) {
    return folderToBrowse(text, PathStyle::Windows, isWindowsFolder);
}

std::optional<std::string> Win32PathBox::askForFile(const std::optional<std::string>& folder) {
    close();
    return win32::askForFile(GetAncestor(box_, GA_ROOT), folder);
}

}  // namespace toolkit::win32
