/*
 * Answers IAccessible calls for one control window. Name, value, description, role and state come
 * from the control, after asked() has checked that it is still there and that the question is
 * about the control itself. Place, focus and hit test are worked out here from the window, while
 * parent, navigation and default action are forwarded to the system's object, which standard()
 * makes on first need. Once disconnect() has cleared both pointers, calls that need the control or
 * the system's object return RPC_E_DISCONNECTED.
 */
#include "ControlAccessible.h"

#include <new>

#include "Win32Control.h"

namespace toolkit::win32 {

ControlAccessible::~ControlAccessible() {
    if (standard_) standard_->Release();
}

// Clients may hold references long after the window is gone, so the system's object is released
// here and not left to the destructor. Clearing standard_ keeps the destructor from releasing it
// twice, and with control_ null standard() cannot make a new one.
void ControlAccessible::disconnect() {
    control_ = nullptr;
    if (standard_) standard_->Release();
    standard_ = nullptr;
}

// The pointer is borrowed; callers must not release it. A failed creation leaves standard_ null,
// so the next call tries again, and meanwhile callers answer as if the control were gone.
IAccessible* ControlAccessible::standard() {
    if (!standard_ && control_)
        if (FAILED(CreateStdAccessibleObject(control_->handle(), OBJID_CLIENT, IID_IAccessible,
                                             reinterpret_cast<void**>(&standard_))))
            standard_ = nullptr;
    return standard_;
}

HRESULT ControlAccessible::asked(const VARIANT& child) const {
    // Tested before the child, so a control that is gone is reported as such whatever child was
    // asked for.
    if (!control_) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return E_INVALIDARG;
    return S_OK;
}

HRESULT ControlAccessible::get_accParent(IDispatch** parent) {
    IAccessible* system = standard();
    return system ? system->get_accParent(parent) : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = 0;  // a control is one element
    return control_ ? S_OK : RPC_E_DISCONNECTED;
}

// No child can be had from a control without children, so the caller's pointer is cleared and the
// id is refused without being looked at.
HRESULT ControlAccessible::get_accChild(VARIANT, IDispatch** object) {
    if (object) *object = nullptr;
    return control_ ? E_INVALIDARG : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::get_accName(VARIANT child, BSTR* name) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    return giveAccessible(control_->accessibleName(), name);
}

HRESULT ControlAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    if (!value) return E_POINTER;
    *value = nullptr;
    try {
        const std::optional<std::wstring> text = control_->accessibleValue();
        // No text means that the control has no value at all, which differs from an empty text:
        // that succeeds with a BSTR of length 0.
        if (!text) return DISP_E_MEMBERNOTFOUND;
        *value = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));  // an empty text is a value too
        return *value ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        // C++ exceptions must not cross the COM boundary, so they become result codes here.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT ControlAccessible::get_accDescription(VARIANT child, BSTR* description) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    return giveAccessible(control_->accessibleDescription(), description);
}

HRESULT ControlAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    return giveAccessible(control_->accessibleRole(), role);
}

HRESULT ControlAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    const HWND window = control_->handle();
    LONG flags = control_->accessibleState();
    // IsWindowVisible also looks at the parents, so a control on a hidden form counts as invisible
    // even if its own style says visible.
    if (!IsWindowVisible(window)) flags |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowEnabled(window)) flags |= STATE_SYSTEM_UNAVAILABLE;
    else if (GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) flags |= STATE_SYSTEM_FOCUSABLE;
    // GetFocus knows only the calling thread's focus and gives null while another thread's window
    // has it.
    if (GetFocus() == window) flags |= STATE_SYSTEM_FOCUSED;
    return giveAccessible(flags, state);
}

HRESULT ControlAccessible::get_accHelp(VARIANT child, BSTR* help) {
    // Cleared before the check, so that the caller never reads a stale pointer, whether the answer
    // is S_FALSE for no help or an error.
    if (help) *help = nullptr;
    const HRESULT result = asked(child);
    return result == S_OK ? S_FALSE : result;
}

HRESULT ControlAccessible::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
    if (file) *file = nullptr;
    if (topic) *topic = -1;
    return control_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    if (shortcut) *shortcut = nullptr;
    const HRESULT result = asked(child);
    return result == S_OK ? S_FALSE : result;
}

HRESULT ControlAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    if (!control_) return RPC_E_DISCONNECTED;
    if (GetFocus() != control_->handle()) {
        child->vt = VT_EMPTY;
        return S_FALSE;
    }
    return giveAccessible(CHILDID_SELF, child);
}

HRESULT ControlAccessible::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    children->vt = VT_EMPTY;
    return control_ ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    IAccessible* system = standard();
    return system ? system->get_accDefaultAction(child, action) : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::accSelect(LONG flags, VARIANT child) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    // The other selection flags change nothing, since there are no children to select among.
    if (flags & SELFLAG_TAKEFOCUS) SetFocus(control_->handle());
    return S_OK;
}

HRESULT ControlAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    if (!left || !top || !width || !height) return E_POINTER;
    RECT place{};
    GetWindowRect(control_->handle(), &place);
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
}

HRESULT ControlAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    IAccessible* system = standard();
    return system ? system->accNavigate(direction, start, end) : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    if (!control_) return RPC_E_DISCONNECTED;
    RECT place{};
    GetWindowRect(control_->handle(), &place);
    // PtInRect leaves out the right and bottom edges: with a window from 100 to 180 across, x =
    // 179 hits and x = 180 misses.
    if (!PtInRect(&place, POINT{x, y})) {
        child->vt = VT_EMPTY;
        return S_FALSE;
    }
    return giveAccessible(CHILDID_SELF, child);
}

HRESULT ControlAccessible::accDoDefaultAction(VARIANT child) {
    IAccessible* system = standard();
    return system ? system->accDoDefaultAction(child) : RPC_E_DISCONNECTED;
}

HRESULT ControlAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT ControlAccessible::put_accValue(VARIANT child, BSTR value) {
    if (const HRESULT result = asked(child); result != S_OK) return result;
    if (!IsWindowEnabled(control_->handle())) return E_ACCESSDENIED;
    try {
        // A null BSTR stands for an empty text. SysStringLen gives the stored length, so
        // characters after an embedded NUL are kept.
        return control_->setAccessibleValue(std::wstring_view(value ? value : L"", value ? SysStringLen(value) : 0));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace toolkit::win32
