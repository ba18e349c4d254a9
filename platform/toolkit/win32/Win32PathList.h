#pragma once
// The list of suggestions under a path box: a popup window of its own that
// never takes the activation or the focus, so that the box keeps them while
// the user walks the list with its keys. It shows the rows of the
// suggestions that are in view, the chosen one in the system's colours of a
// selection, and reports a row clicked.

#include <windows.h>

#include <functional>

#include "Handles.h"
#include "platform/toolkit/PathSuggestions.h"

namespace toolkit::win32 {

class Win32PathList {
public:
    Win32PathList(PathSuggestions& suggestions, std::function<void(std::size_t row)> clicked);
    Win32PathList(const Win32PathList&) = delete;
    Win32PathList& operator=(const Win32PathList&) = delete;

    // Shows the open suggestions under `box`, in its font, or hides the
    // list. The suggestions learn how many rows are in view.
    void refresh(HWND box);
    // Scrolls the list as the mouse wheel turned by `delta`; false when it
    // is not shown.
    bool wheel(int delta);

    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void make(HWND box);
    void paint();
    void scrolled(WORD how);
    void place(HWND box, std::size_t rows);
    void showScrollBar();

    PathSuggestions& suggestions_;
    std::function<void(std::size_t)> clicked_;
    HWND window_ = nullptr;  // from WM_NCCREATE on
    UniqueWindow owner_;     // the same window, destroyed with the list
    HWND scrollBar_ = nullptr;  // a child of the list's window
    HFONT font_ = nullptr;  // the box's
    int rowHeight_ = 16;
    RECT placed_{};          // where the list was put last
    SCROLLINFO scrolled_{};  // what the scroll bar was set to last
};

}  // namespace toolkit::win32
