/*
 * Answers accessibility questions about a list of suggestions whose rows are known by number only.
 * A method checks its result pointers, then answer() takes the question to the window's thread and
 * refuses it once the list is gone. There rowOf() turns the client's child id into a row or the
 * list itself, and the reply is drawn from the list and its suggestions. The list pointer is the
 * shared state: disconnect() clears it, and the questions read it afresh each time.
 */
#include "PathListAccessible.h"

#include "WindowCall.h"
#include "Win32Control.h"
#include "Win32PathList.h"

namespace toolkit::win32 {

namespace {

// What holds for each row; get_accState adds the rest.
constexpr LONG kRowStates = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;

HRESULT none(VARIANT* child) {
    if (!child) return E_POINTER;
    // An empty variant with S_FALSE says that there is no such child, which is not an error.
    child->vt = VT_EMPTY;
    return S_FALSE;
}

}  // namespace

// The window handle is kept apart from the list, so that answer() can still use it after
// disconnect().
PathListAccessible::PathListAccessible(Win32PathList& list) : list_(&list), window_(list.handle()) {}

// The object itself lives on for as long as clients hold references to it.
void PathListAccessible::disconnect() { list_ = nullptr; }

template <class Question>
HRESULT PathListAccessible::answer(Question question) noexcept {
    // The pointer is tested inside the call, on the thread that clears it. Tested before the call,
    // it could become null before the question runs.
    return askOnWindowThread(window_, RPC_E_DISCONNECTED, [&] { return list_ ? question() : RPC_E_DISCONNECTED; });
}

// Reads list_ unchecked, so it may be called only from within answer(). With three rows, id 0 is
// the list, 1 to 3 are rows 0 to 2, and 4 is refused.
bool PathListAccessible::rowOf(const VARIANT& child, std::optional<std::size_t>& row) const {
    row.reset();
    if (child.vt != VT_I4 || child.lVal < CHILDID_SELF) return false;
    if (child.lVal == CHILDID_SELF) return true;
    // The id is at least 1 here, so the subtraction cannot wrap.
    const auto index = static_cast<std::size_t>(child.lVal) - 1;
    if (index >= list_->suggestions().size()) return false;
    row = index;
    return true;
}

HRESULT PathListAccessible::giveChosen(VARIANT* child) const {
    const std::optional<std::size_t> chosen = list_->suggestions().chosen();
    return chosen ? giveAccessible(childOf(*chosen), child) : none(child);
}

HRESULT PathListAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return answer([&] {
        // The parent is the system's own object for this same window, whose frame encloses the
        // list.
        return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    });
}

HRESULT PathListAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return answer([&] {
        *count = static_cast<LONG>(list_->suggestions().size());
        return S_OK;
    });
}

// The rows are elements of the list, with no object of their own.
HRESULT PathListAccessible::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    return answer([&] {
        std::optional<std::size_t> row;
        // S_FALSE with a null object sends the client back to this object with the row's id. The
        // list itself is not its own child, so id 0 is an error here.
        return rowOf(child, row) && row ? S_FALSE : E_INVALIDARG;
    });
}

// The list is named as the box it serves; a row as it shows.
HRESULT PathListAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    return answer([&] {
        std::optional<std::size_t> row;
        if (!rowOf(child, row)) return E_INVALIDARG;
        if (row) return giveAccessible(list_->rowText(*row), name);
        // The box is looked up anew by its handle; if no control is found, the name is empty.
        const Win32Control* box = Win32Control::fromHandle(list_->box());
        return giveAccessible(box ? box->accessibleName() : std::wstring(), name);
    });
}

HRESULT PathListAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return answer([&] {
        std::optional<std::size_t> row;
        // Neither the list nor a row has a value, but an id that names nothing is still told
        // apart.
        return rowOf(child, row) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    });
}

HRESULT PathListAccessible::get_accDescription(VARIANT child, BSTR* description) {
    if (!description) return E_POINTER;
    *description = nullptr;
    return answer([&] {
        std::optional<std::size_t> row;
        // No text to give, for the list or a row. Help, keyboard shortcut and default action reuse
        // this answer.
        return rowOf(child, row) ? S_FALSE : E_INVALIDARG;
    });
}

HRESULT PathListAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    return answer([&] {
        std::optional<std::size_t> row;
        if (!rowOf(child, row)) return E_INVALIDARG;
        return giveAccessible(row ? ROLE_SYSTEM_LISTITEM : ROLE_SYSTEM_LIST, role);
    });
}

HRESULT PathListAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    return answer([&] {
        std::optional<std::size_t> row;
        if (!rowOf(child, row)) return E_INVALIDARG;
        if (!row) return giveAccessible(IsWindowVisible(window_) ? 0 : STATE_SYSTEM_INVISIBLE, state);
        const PathSuggestions& suggestions = list_->suggestions();
        LONG flags = kRowStates;
        // Without a chosen row this is false for each row, since an empty optional never equals a
        // filled one.
        if (suggestions.chosen() == row) flags |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
        // With top 5 and a page of 4, rows 5 to 8 are in view, and rows 4 and 9 are off the
        // screen.
        if (*row < suggestions.top() || *row >= suggestions.top() + suggestions.page()) flags |= STATE_SYSTEM_OFFSCREEN;
        return giveAccessible(flags, state);
    });
}

HRESULT PathListAccessible::get_accHelp(VARIANT child, BSTR* help) { return get_accDescription(child, help); }

HRESULT PathListAccessible::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
    // Either pointer may be null here, unlike in the other questions.
    if (file) *file = nullptr;
    if (topic) *topic = -1;
    return answer([] { return S_FALSE; });
}

HRESULT PathListAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return get_accDescription(child, shortcut);
}

HRESULT PathListAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    // Focus and selection are the same row, so both questions share one answer.
    return answer([&] { return giveChosen(child); });
}

HRESULT PathListAccessible::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    return answer([&] { return giveChosen(children); });
}

HRESULT PathListAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return get_accDescription(child, action);
}

// Selecting a row, or giving it the focus, chooses it as walking there does.
HRESULT PathListAccessible::accSelect(LONG flags, VARIANT child) {
    return answer([&] {
        std::optional<std::size_t> row;
        if (!rowOf(child, row) || !row) return E_INVALIDARG;
        // One of the two flags must be present; a request only to add to, extend or remove from
        // the selection is refused. The list as a whole cannot be selected either.
        if (!(flags & (SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS))) return E_INVALIDARG;
        list_->select(*row);
        return S_OK;
    });
}

HRESULT PathListAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    return answer([&] {
        std::optional<std::size_t> row;
        if (!rowOf(child, row)) return E_INVALIDARG;
        // Both branches give screen coordinates. The client wants a size, not the far corner: left
        // 100 and right 300 make a width of 200.
        RECT place{};
        if (row) place = list_->rowOnScreen(*row);
        else GetWindowRect(window_, &place);
        *left = place.left;
        *top = place.top;
        *width = place.right - place.left;
        *height = place.bottom - place.top;
        return S_OK;
    });
}

HRESULT PathListAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    return answer([&] {
        std::optional<std::size_t> row;
        if (!rowOf(start, row)) return E_INVALIDARG;
        const std::size_t rows = list_->suggestions().size();
        if (!row) {
            // Must come before the last child is worked out, as rows - 1 would wrap with no rows.
            if (rows == 0) return none(end);
            if (direction == NAVDIR_FIRSTCHILD) return giveAccessible(childOf(0), end);
            if (direction == NAVDIR_LASTCHILD) return giveAccessible(childOf(rows - 1), end);
            return none(end);  // the list's neighbours are its window's business
        }
        // Nothing wraps around: of three rows, the last has no next and the first no previous.
        // Left and right lead nowhere from a row.
        if ((direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) && *row + 1 < rows)
            return giveAccessible(childOf(*row + 1), end);
        if ((direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) && *row > 0)
            return giveAccessible(childOf(*row - 1), end);
        return none(end);
    });
}

HRESULT PathListAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    return answer([&] {
        RECT place{};
        GetWindowRect(window_, &place);
        // A hidden window keeps its rectangle, so the rectangle alone would report hits on a list
        // that is not showing.
        if (!IsWindowVisible(window_) || !PtInRect(&place, POINT{x, y})) return none(child);
        const std::optional<std::size_t> row = list_->rowAt(POINT{x, y});
        // A point inside the window but on no row belongs to the list itself.
        return giveAccessible(row ? childOf(*row) : CHILDID_SELF, child);
    });
}

HRESULT PathListAccessible::accDoDefaultAction(VARIANT child) {
    return answer([&] {
        std::optional<std::size_t> row;
        // Agrees with get_accDefaultAction, which names no action.
        return rowOf(child, row) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    });
}

// Names and values cannot be set from outside, whatever the child.
HRESULT PathListAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT PathListAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace toolkit::win32
