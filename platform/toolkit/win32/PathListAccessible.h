#pragma once
// What assistive technology reads of a path box's list of suggestions
// (IAccessible, handed out for WM_GETOBJECT), as of the system's lists: a
// list whose children are its rows, each a list item named as the row
// shows it, the chosen one selected and focused (the keyboard's focus
// stays in the box, but the list's keys act on that row), the ones out of
// view off the screen, each with its place on the screen. UI Automation
// clients read it through the system's bridge for such objects.
//
// Every question is answered on the window's thread (WindowCall.h); once
// the list has gone, the object tells that it is no longer there.

#include "AccessibleObject.h"

#include <cstddef>
#include <optional>

namespace toolkit::win32 {

class Win32PathList;

class PathListAccessible final : public AccessibleObject {
public:
    explicit PathListAccessible(Win32PathList& list);

    // The list is gone. On the window's thread.
    void disconnect();

    // The id of a row's child, as events name it.
    static LONG childOf(std::size_t row) { return static_cast<LONG>(row) + 1; }

    ACCESSIBLE_OBJECT_METHODS

private:
    ~PathListAccessible() override = default;

    // Runs `question` on the window's thread while the list is there.
    template <class Question>
    HRESULT answer(Question question) noexcept;
    // The row that `child` names, none for the list itself; false when it
    // names none of them.
    bool rowOf(const VARIANT& child, std::optional<std::size_t>& row) const;
    // The row chosen, as the child that has the list's focus and selection.
    HRESULT giveChosen(VARIANT* child) const;

    Win32PathList* list_;  // null once the list is gone; the window's thread's
    const HWND window_;
};

}  // namespace toolkit::win32
