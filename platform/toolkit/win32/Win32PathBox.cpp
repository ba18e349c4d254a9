#include "Win32PathBox.h"

#include "InputContext.h"
#include "Win32FileDialog.h"
#include "Win32Folders.h"
#include "Win32PathMenu.h"

namespace toolkit::win32 {

namespace {

std::optional<SuggestionKey> suggestionKeyOf(WPARAM key) {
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
    : box_(box),
      events_(events),
      suggestions_(PathStyle::Windows, readWindowsFolder, windowsNameKey,
                   [box] { PostMessageW(box, kListingReadyMessage, 0, 0); }),
      list_(suggestions_, [this](std::size_t row) { chosen(suggestions_.clicked(row)); }) {}

void Win32PathBox::suggest(std::string_view text) {
    suggestions_.follow(text);
    refresh();
}

void Win32PathBox::listingReady() {
    if (GetFocus() != box_ || !IsWindowEnabled(box_)) return;
    suggestions_.listingReady();
    refresh();
}

bool Win32PathBox::keyPressed(WPARAM key) {
    if (key == 'O' && keyHeld(VK_CONTROL) && !keyHeld(VK_MENU) && !keyHeld(VK_SHIFT)) {
        close();
        events_.peerFileAsked();
        return true;
    }
    const std::optional<SuggestionKey> walked = suggestionKeyOf(key);
    if (!walked) return false;
    PathSuggestions::Answer answer = suggestions_.pressed(*walked);
    refresh();
    if (answer.chosenText) chosen(*answer.chosenText);
    return answer.taken;
}

// As typed: the caret at the end of the new text.
void Win32PathBox::chosen(const std::string& text) {
    refresh();
    events_.peerPathChosen(text);
    const int length = GetWindowTextLengthW(box_);
    SendMessageW(box_, EM_SETSEL, length, length);
}

void Win32PathBox::close() {
    suggestions_.close();
    refresh();
}

void Win32PathBox::focusLost() {
    suggestions_.closeAndForget();
    refresh();
}

void Win32PathBox::showContextMenu(LPARAM at) {
    close();
    if (!IsWindowEnabled(box_)) return;  // as the system's own edit control
    if (GetFocus() != box_) SetFocus(box_);
    if (showPathBoxMenu(box_, at) == PathBoxMenuChoice::Browse) events_.peerFileAsked();
}

std::optional<std::string> Win32PathBox::askForFile(std::string_view text) {
    close();
    return win32::askForFile(GetAncestor(box_, GA_ROOT), folderToBrowse(text, PathStyle::Windows, isWindowsFolder));
}

}  // namespace toolkit::win32
