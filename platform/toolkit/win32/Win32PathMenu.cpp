/*
 * Builds the context menu of an edit control from the system's own, shows it and carries out the
 * choice. Each call loads a new menu, strips it to the commands that can be sent as messages,
 * greys them by the state of the box and only then adds the browse item. Edit commands go to the
 * box as messages; browsing is only reported to the caller.
 */
#include "Win32PathMenu.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>

namespace toolkit::win32 {

namespace {

// Differs from the message numbers that serve as the other ids, and from 0, which means that
// nothing was chosen.
constexpr UINT kBrowseCommand = 1;
constexpr const wchar_t* kBrowse = L"Обзор...";

// The commands of the system's menu, which are the messages that carry them
// out; the edit control's other items (reading order, Unicode control
// characters, the input method) have no message for another window to send.
constexpr UINT kEditCommands[] = {WM_UNDO, EM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, EM_SETSEL};

bool isEditCommand(UINT id) {
    return std::find(std::begin(kEditCommands), std::end(kEditCommands), id) != std::end(kEditCommands);
}

// The system keeps the menu among the resources of its window library.
HMENU loadSystemEditMenu() {
    const HMODULE library = GetModuleHandleW(L"user32.dll");
    const wchar_t* const names[] = {MAKEINTRESOURCEW(1), L"EDITMENU"};
    for (const wchar_t* name : names)
        if (const HMENU menu = LoadMenuW(library, name)) return menu;
    // The same items in Russian, where the system's are not to be had.
    const HMENU menu = CreateMenu();
    // Nested in a menu like the system's, because showPathBoxMenu() takes the first submenu;
    // destroying the outer menu destroys this one too.
    const HMENU items = CreatePopupMenu();
    AppendMenuW(items, MF_STRING, WM_UNDO, L"&Отменить");
    AppendMenuW(items, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(items, MF_STRING, WM_CUT, L"Вы&резать");
    AppendMenuW(items, MF_STRING, WM_COPY, L"&Копировать");
    AppendMenuW(items, MF_STRING, WM_PASTE, L"Вст&авить");
    AppendMenuW(items, MF_STRING, WM_CLEAR, L"&Удалить");
    AppendMenuW(items, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(items, MF_STRING, EM_SETSEL, L"Выделить &все");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(items), L"");
    return menu;
}

bool isSeparator(HMENU menu, int position) {
    return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR;
}

// Only the items that work, and no separator at either end or twice.
void keepWhatWorks(HMENU menu) {
    // Backwards, so that a deletion does not shift the positions still to be visited.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (isSeparator(menu, i)) continue;
        const UINT id = GetMenuItemID(menu, i);  // -1 for a submenu
        if (id == static_cast<UINT>(-1) || !isEditCommand(id)) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    // A second pass, since separators meet only once the items between them are gone. With one
    // item and two separators after it, the last goes first, and the other is then last and goes
    // too.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const bool last = i == GetMenuItemCount(menu) - 1;
        if (isSeparator(menu, i) && (i == 0 || last || isSeparator(menu, i - 1)))
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

void enableAsTheBoxWould(HWND box, HMENU menu) {
    DWORD start = 0, end = 0;
    // Taken through pointers because the packed return value has only 16 bits for each end.
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto length = static_cast<DWORD>(GetWindowTextLengthW(box));
    const bool selection = start != end;
    const auto enable = [menu](UINT id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    const bool canUndo = SendMessageW(box, EM_CANUNDO, 0, 0) != 0;
    // The menu may hold either undo id; enabling one that is absent does nothing.
    enable(WM_UNDO, canUndo);
    enable(EM_UNDO, canUndo);
    enable(WM_CUT, selection);
    enable(WM_COPY, selection);
    enable(WM_CLEAR, selection);
    enable(WM_PASTE, IsClipboardFormatAvailable(CF_UNICODETEXT) != 0);
    // Greyed for an empty box or a full selection: of 5 characters, 0 to 5 greys it and 2 to 5
    // does not.
    enable(EM_SETSEL, length > 0 && !(start == 0 && end == length));
}

POINT placeOf(HWND box, LPARAM at) {
    // The macros keep the sign: screens left of or above the main one have negative coordinates.
    if (at != -1) return {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    RECT shown{};
    GetWindowRect(box, &shown);
    return {shown.left, shown.bottom};
}

}  // namespace

PathBoxMenuChoice showPathBoxMenu(HWND box, LPARAM at) {
    const HMENU loaded = loadSystemEditMenu();
    if (!loaded) return PathBoxMenuChoice::Other;
    const HMENU menu = GetSubMenu(loaded, 0);
    UINT chosen = 0;
    if (menu) {
        keepWhatWorks(menu);
        enableAsTheBoxWould(box, menu);
        // Added after keepWhatWorks(), which would delete this item for its unknown id.
        InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, kBrowseCommand, kBrowse);
        InsertMenuW(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        const POINT place = placeOf(box, at);
        // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND to the box; 0 means
        // the menu was dismissed, and then nothing is sent below.
        chosen = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, place.x, place.y, 0, box, nullptr));
    }
    DestroyMenu(loaded);
    if (chosen == kBrowseCommand) return PathBoxMenuChoice::Browse;
    // Selecting everything needs the range 0 to -1; the zeros sent for the other commands would
    // only move the caret to the start.
    if (chosen == EM_SETSEL) SendMessageW(box, EM_SETSEL, 0, -1);
    else if (isEditCommand(chosen)) SendMessageW(box, chosen, 0, 0);
    return PathBoxMenuChoice::Other;
}

}  // namespace toolkit::win32
