#pragma once
// What assistive technology reads of a control window through the system's
// accessibility interface (IAccessible, handed out for WM_GETOBJECT): the
// control's name, description, role, value and state, from its peer. Where
// the place, the parent, the focus and the hit test are asked for, the
// system's own object for the window answers.

#include "AccessibleObject.h"

namespace toolkit::win32 {

class Win32Control;

class ControlAccessible final : public AccessibleObject {
public:
    explicit ControlAccessible(Win32Control& control) : control_(&control) {}

    // The control is gone: every question after this gets the answer that
    // the object is no longer there.
    void disconnect();

    ACCESSIBLE_OBJECT_METHODS

private:
    ~ControlAccessible() override;
    // The system's object for the control window; null when the control is
    // gone or the system has none.
    IAccessible* standard();
    // S_OK when `child` is the control itself and the control is there.
    HRESULT asked(const VARIANT& child) const;

    Win32Control* control_;            // null once the control is gone
    IAccessible* standard_ = nullptr;  // owned; made when first needed
};

}  // namespace toolkit::win32
