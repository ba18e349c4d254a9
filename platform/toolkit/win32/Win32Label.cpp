/*
 * Shows text in a system static control and measures text in its font. A colour change only
 * invalidates the control; the brush is picked when the form passes on WM_CTLCOLORSTATIC. The
 * status role adds an automation element.
 */
#include "Win32Label.h"

#include "AutomationElement.h"
#include "Win32Form.h"
#include "WideText.h"

namespace toolkit::win32 {

namespace {

// The status as UI Automation reads it: its text, politely read out when it
// changes.
class StatusElement final : public AutomationElement {
public:
    using AutomationElement::AutomationElement;

private:
    CONTROLTYPEID controlType() const override { return automation::kStatusBarControl; }
    bool kindProperty(PROPERTYID property, VARIANT& value) override {
        if (property != UIA_LiveSettingPropertyId) return false;
        value.vt = VT_I4;
        value.lVal = automation::kLivePolite;
        return true;
    }
};

}  // namespace

// An ampersand is drawn as it stands instead of underlining the next letter, and long lines are
// clipped, not wrapped.
Win32Label::Win32Label(Win32Form& form, PeerEvents& events)
    : Win32Peer(form, events, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0) {}

void Win32Label::setText(std::string_view text) { SetWindowTextW(handle(), widen(text).c_str()); }

void Win32Label::setColor(const Color& color) {
    color_.emplace(color);
    InvalidateRect(handle(), nullptr, TRUE);
}

Size Win32Label::textSize(std::string_view text) const {
    const std::wstring wide = widen(text);
    WindowDc dc(handle());
    // A fresh device context holds the system font, which would give the wrong extents.
    dc.select(reinterpret_cast<HGDIOBJ>(SendMessageW(handle(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    return {designedUp(size.cx, form_.dpi()), designedUp(size.cy, form_.dpi())};
}

AutomationElement* Win32Label::makeAutomationElement() {
    return role_ == AccessibleRole::Status ? new StatusElement(*this) : nullptr;
}

void Win32Label::announce(std::string_view) {
    // Listeners to WinEvents and clients of UI Automation are told separately.
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, handle(), OBJID_CLIENT, CHILDID_SELF);
    raiseAutomationEvent(automation::kLiveRegionChangedEvent, true);
}

// A static control fills its whole rectangle with this brush, behind the
// text and beside it.
HBRUSH Win32Label::background(HDC dc) {
    // Chosen at each request, so a label without a colour follows the form's. The brush stays
    // owned by the label or form.
    const ColorBrush& brush = color_ ? *color_ : form_.background();
    SetTextColor(dc, form_.textColor());
    SetBkColor(dc, brush.colorRef());
    SetBkMode(dc, OPAQUE);
    return brush.get();
}

}  // namespace toolkit::win32
