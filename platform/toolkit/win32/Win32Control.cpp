#include "Win32Control.h"

#include "AutomationElement.h"
#include "ControlAccessible.h"
#include "InputContext.h"
#include "WideText.h"
#include "Win32Form.h"
#include "platform/errors/Exception.h"

namespace toolkit::win32 {

Win32Control::Win32Control(Win32Form& form, PeerEvents& events, const wchar_t* className, DWORD style,
                           DWORD extendedStyle)
    : form_(form), events_(events), className_(className), id_(form.nextControlId()) {
    attach(makeWindow(style, extendedStyle));
}

Win32Control::~Win32Control() {
    disconnectAutomation();
    if (accessible_) {
        // Clients that still hold the object hear that the control is gone.
        accessible_->disconnect();
        CoDisconnectObject(accessible_, 0);
        accessible_->Release();
    }
    detach();
}

Win32Control* Win32Control::fromHandle(HWND window) {
    if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&subclassProcedure))
        return nullptr;
    return reinterpret_cast<Win32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND Win32Control::makeWindow(DWORD style, DWORD extendedStyle) const {
    const HWND window =
        CreateWindowExW(extendedStyle, className_, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, form_.handle(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
    if (!window) throw Exception("cannot create a control window");
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form_.font()), FALSE);
    return window;
}

void Win32Control::attach(HWND window) {
    window_.reset(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProcedure)));
}

void Win32Control::detach() {
    if (!window_) return;
    // The window goes without this peer: its last messages go to the class.
    SetWindowLongPtrW(handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetWindowLongPtrW(handle(), GWLP_USERDATA, 0);
    form_.controlGone(handle());
    window_.reset();
}

LRESULT CALLBACK Win32Control::subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<Win32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return control->handleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing crosses the system's frames; the program's own errors
        // are reported inside its components.
        return 0;
    }
}

LRESULT Win32Control::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return dialogCode(wParam, lParam);
    case WM_SETFOCUS: return focusEntered(wParam, lParam);
    case WM_GETOBJECT: return accessibleObject(wParam, lParam);
    case kWindowCallMessage: return runSentCall(lParam);
    default: return callOriginal(message, wParam, lParam);
    }
}

LRESULT Win32Control::callOriginal(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(original_, handle(), message, wParam, lParam);
}

// The form's keyboard navigation (IsDialogMessageW) asks each control which
// keys it handles itself.
LRESULT Win32Control::dialogCode(WPARAM wParam, LPARAM lParam) {
    LRESULT code = callOriginal(WM_GETDLGCODE, wParam, lParam);
    // What a control selects when it takes the focus is its component's
    // business.
    code &= ~static_cast<LRESULT>(DLGC_HASSETSEL);
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message && message->message == WM_KEYDOWN) {
        switch (message->wParam) {
        case VK_TAB:  // Tab always walks the Tab-key order,
            code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTMESSAGE);
            break;
        case VK_ESCAPE:  // and Escape never closes the window from a box
            code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTMESSAGE);
            if (takesEscape()) code |= DLGC_WANTMESSAGE;
            break;
        case VK_RETURN:
            if (takesEnter()) code |= DLGC_WANTMESSAGE;
            break;
        default: break;
        }
    }
    return code;
}

LRESULT Win32Control::focusEntered(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = callOriginal(WM_SETFOCUS, wParam, lParam);
    form_.controlFocused(handle());
    events_.peerFocusEntered(currentFocusCause());
    return result;
}

// Assistive technology asks the window for the object that tells it about
// the control's client area, or for the control's element of UI
// Automation; every other object, and the element of a kind that has none
// of its own, is the system's.
LRESULT Win32Control::accessibleObject(WPARAM wParam, LPARAM lParam) {
    if (static_cast<LONG>(lParam) == automation::kRootObjectId) {
        const automation::Functions* functions = automation::load();
        AutomationElement* element = functions ? automationElement() : nullptr;
        if (!element) return callOriginal(WM_GETOBJECT, wParam, lParam);
        return functions->returnRawElementProvider(handle(), wParam, lParam, element);
    }
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return callOriginal(WM_GETOBJECT, wParam, lParam);
    if (!accessible_) accessible_ = new ControlAccessible(*this);
    return LresultFromObject(IID_IAccessible, wParam, accessible_);
}

AutomationElement* Win32Control::automationElement() {
    if (!automation_) automation_ = makeAutomationElement();
    return automation_;
}

void Win32Control::disconnectAutomation() noexcept {
    if (!automation_) return;
    automation_->disconnect();
    const automation::Functions* functions = automation::loaded();
    if (functions && functions->disconnectProvider) functions->disconnectProvider(automation_);
    automation_->Release();
    automation_ = nullptr;
}

void Win32Control::raiseAutomationEvent(EVENTID event, bool evenUnasked) noexcept {
    if (!automation::clientsListening()) return;
    try {
        if (AutomationElement* element = evenUnasked ? automationElement() : automation_) element->raise(event);
    } catch (...) {
        // Out of memory for the element: no event.
    }
}

void Win32Control::nameAccessibly(std::string_view name) {
    accessibleName_ = widen(name);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, handle(), OBJID_CLIENT, CHILDID_SELF);
}

void Win32Control::describeAccessibly(std::string_view description) {
    accessibleDescription_ = widen(description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, handle(), OBJID_CLIENT, CHILDID_SELF);
}

void Win32Control::placeAt(const Bounds& bounds) {
    designed_ = bounds;
    const Bounds shown = scaled(bounds, form_.dpi());
    // What the move uncovers is painted with the next paint, not at once:
    // at once, the system would also draw, there and then, the frame of
    // every pane that waits to be painted (a label sizes itself to each new
    // caption).
    SetWindowPos(handle(), nullptr, shown.left, shown.top, shown.width, shown.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
}

void Win32Control::takeFocus() {
    FocusScope fromCode(FocusCause::Code);
    SetFocus(handle());
}

std::wstring Win32Control::windowText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace toolkit::win32
