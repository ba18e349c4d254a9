#pragma once
// What every control peer on Windows shares: a child window of one of the
// system's control classes, subclassed so that the peer sees its messages
// first, in the form's font, at a place in the form's client area.

#include <windows.h>

#include <oleacc.h>
#include <uiautomationcore.h>

#include <optional>
#include <string>

#include "Handles.h"
#include "platform/toolkit/Backend.h"

namespace toolkit::win32 {

class AutomationElement;
class ControlAccessible;
class Win32Form;

class Win32Control {
public:
    Win32Control(Win32Form& form, PeerEvents& events, const wchar_t* className, DWORD style, DWORD extendedStyle);
    virtual ~Win32Control();
    Win32Control(const Win32Control&) = delete;
    Win32Control& operator=(const Win32Control&) = delete;

    HWND handle() const { return window_.get(); }
    // The peer of a control window; null for any other window.
    static Win32Control* fromHandle(HWND window);

    // A notification that the control sent to the form (WM_COMMAND).
    virtual void notified(WORD /*code*/) {}
    // The brush for the control's background (WM_CTLCOLOR...), with the
    // colours set in `dc`; null: the system's default.
    virtual HBRUSH background(HDC /*dc*/) { return nullptr; }

    // Shows the control at its designed place at the form's new scale.
    void rescale() { placeAt(designed_); }
    // The form moved on the screen.
    virtual void formMoved() {}

    // What assistive technology reads of the control.
    const std::wstring& accessibleName() const { return accessibleName_; }
    const std::wstring& accessibleDescription() const { return accessibleDescription_; }
    virtual LONG accessibleRole() const = 0;  // ROLE_SYSTEM_...
    // STATE_SYSTEM_... of the kind's own; the window's (focus, visible,
    // enabled) come from the window.
    virtual LONG accessibleState() const { return 0; }
    // None for a control that has no value, such as a button. May raise
    // what the text cannot be read for (out of memory).
    virtual std::optional<std::wstring> accessibleValue() { return std::nullopt; }
    // A new value from assistive technology, taken as the user's edit;
    // E_NOTIMPL for a kind whose value it does not set, E_ACCESSDENIED
    // where the control is read-only or disabled now.
    virtual HRESULT setAccessibleValue(std::wstring_view /*value*/) { return E_NOTIMPL; }
    // The control's element for UI Automation, made when first asked for;
    // null for a kind that leaves it to the system.
    AutomationElement* automationElement();

protected:
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT callOriginal(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether Enter goes to the control rather than to the form's keyboard
    // navigation.
    virtual bool takesEnter() const { return false; }
    // Whether Escape goes to the control rather than nowhere.
    virtual bool takesEscape() const { return false; }
    // The kind's own element for UI Automation; null: the system's.
    virtual AutomationElement* makeAutomationElement() { return nullptr; }
    // Clients that still hold the element hear that the control is gone.
    // Called before a kind's state goes that its element reads.
    void disconnectAutomation() noexcept;
    // Raises an event of the control's element where a client listens for
    // it: of the element that a client has been given, or, `evenUnasked`,
    // of one made for it.
    void raiseAutomationEvent(EVENTID event, bool evenUnasked = false) noexcept;

    void placeAt(const Bounds& bounds);
    void takeFocus();
    void nameAccessibly(std::string_view name);
    void describeAccessibly(std::string_view description);
    bool holdsFocus() const { return GetFocus() == handle(); }
    std::wstring windowText() const;

    Win32Form& form_;
    PeerEvents& events_;

private:
    static LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND makeWindow(DWORD style, DWORD extendedStyle) const;
    void attach(HWND window);
    void detach();
    LRESULT dialogCode(WPARAM wParam, LPARAM lParam);
    LRESULT focusEntered(WPARAM wParam, LPARAM lParam);
    LRESULT accessibleObject(WPARAM wParam, LPARAM lParam);

    const wchar_t* className_;
    int id_;
    UniqueWindow window_;
    WNDPROC original_ = nullptr;
    Bounds designed_;  // in pixels at 96 per inch
    std::wstring accessibleName_;
    std::wstring accessibleDescription_;
    ControlAccessible* accessible_ = nullptr;  // one reference owned; made when first asked for
    AutomationElement* automation_ = nullptr;  // likewise
};

// A control peer of one kind: the control window and the kind's interface.
template <class Peer>
class Win32Peer : public Win32Control, public Peer {
public:
    using Win32Control::Win32Control;

    void setBounds(const Bounds& bounds) override { placeAt(bounds); }
    void setFocus() override { takeFocus(); }
    bool hasFocus() const override { return holdsFocus(); }
    void setEnabled(bool enabled) override { EnableWindow(handle(), enabled); }
    void setAccessibleName(std::string_view name) override { nameAccessibly(name); }
    void setAccessibleDescription(std::string_view description) override { describeAccessibly(description); }
};

}  // namespace toolkit::win32
