#pragma once
// The context menu of a path box: "Обзор..." first, then the system's own
// menu of an edit control, its texts in the system's language and its items
// enabled as the edit control enables them.

#include <windows.h>

namespace toolkit::win32 {

enum class PathBoxMenuChoice { Browse, Other };

// Shows the menu for the edit control `box` at `at` (WM_CONTEXTMENU's
// place; -1 from the keyboard: under the box) and carries out the edit
// control's command chosen; Browse is left to the caller.
PathBoxMenuChoice showPathBoxMenu(HWND box, LPARAM at);

}  // namespace toolkit::win32
