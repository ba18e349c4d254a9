#pragma once
// The list of suggestions under a path box: a popup window of its own that
// never takes the activation or the focus, so that the box keeps them while
// the user walks the list with its keys. It shows the rows of the
// suggestions that are in view, the chosen one in the system's colours of a
// selection, and reports a row clicked. Screen readers read it as a list
// (PathListAccessible.h) and hear of it as its rows are walked.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "Handles.h"
#include "platform/toolkit/PathSuggestions.h"
#include "platform/toolkit/SuggestionNews.h"

namespace toolkit::win32 {

class PathListAccessible;

class Win32PathList {
public:
    // `clicked`: a row clicked; `selected`: a row chosen by assistive
    // technology.
    Win32PathList(HWND box, PathSuggestions& suggestions, std::function<void(std::size_t row)> clicked,
                  std::function<void(std::size_t row)> selected);
    ~Win32PathList();
    Win32PathList(const Win32PathList&) = delete;
    Win32PathList& operator=(const Win32PathList&) = delete;

    // Shows the open suggestions under the box, in its font, or hides the
    // list. The suggestions learn how many rows are in view.
    void refresh();
    // Tells screen readers what changed since they were told last.
    void tell(const SuggestionNews& news);
    // Scrolls the list as the mouse wheel turned by `delta`; false when it
    // is not shown.
    bool wheel(int delta);

    HWND handle() const { return window_; }

    // For what readers read of the list, on the window's thread.
    HWND box() const { return box_; }
    const PathSuggestions& suggestions() const { return suggestions_; }
    // What a row shows.
    std::wstring rowText(std::size_t row) const;
    // Where a row is on the screen, or would be when it is out of view.
    RECT rowOnScreen(std::size_t row) const;
    // The row at a point of the screen; none outside the rows.
    std::optional<std::size_t> rowAt(POINT onScreen) const;
    void select(std::size_t row) { selected_(row); }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT accessibleObject(WPARAM wParam, LPARAM lParam);
    std::optional<std::size_t> rowAtClient(int y) const;
    void make();
    void paint();
    void scrolled(WORD how);
    void place(std::size_t rows);
    void showScrollBar();

    const HWND box_;
    PathSuggestions& suggestions_;
    std::function<void(std::size_t)> clicked_;
    std::function<void(std::size_t)> selected_;
    HWND window_ = nullptr;     // from WM_NCCREATE on
    UniqueWindow owner_;        // the same window, destroyed with the list
    HWND scrollBar_ = nullptr;  // a child of the list's window
    HFONT font_ = nullptr;      // the box's
    int rowHeight_ = 16;
    RECT placed_{};                             // where the list was put last
    SCROLLINFO scrolled_{};                     // what the scroll bar was set to last
    PathListAccessible* accessible_ = nullptr;  // one reference owned; made when a reader first asks
};

}  // namespace toolkit::win32
