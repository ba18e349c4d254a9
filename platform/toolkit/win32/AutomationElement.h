#pragma once
// What UI Automation reads of a control of ours: its element, handed out for
// WM_GETOBJECT beside the control's object for the older interface, with
// the control type, the name and the description from the peer. Where the
// window answers (its place, focus, enabled state, process), the system's
// element for the window answers, as the host. Each kind of control adds
// its patterns and properties.
//
// Every question is answered on the window's thread (WindowCall.h), and a
// control that has gone answers that its element is no longer there.

#include <atomic>

#include "Automation.h"
#include "WindowCall.h"

namespace toolkit::win32 {

class Win32Control;

class AutomationElement : public IRawElementProviderSimple {
public:
    explicit AutomationElement(Win32Control& control);
    AutomationElement(const AutomationElement&) = delete;
    AutomationElement& operator=(const AutomationElement&) = delete;

    // The control is gone: later questions are told so.
    void disconnect() noexcept;
    bool connected() const noexcept { return control_ != nullptr; }

    // Raises `event` of the element, where a client listens for it.
    void raise(EVENTID event) { automation::raise(this, event); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override;
    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override;

    // Runs `question` on the window's thread while the control is there,
    // and gives what it returns; what it raises becomes an error code.
    template <class Question>
    HRESULT answer(Question question) noexcept;

protected:
    virtual ~AutomationElement() = default;

    // The kind's interfaces beside the element's, for QueryInterface.
    virtual void* kindInterface(REFIID /*id*/) { return nullptr; }
    virtual CONTROLTYPEID controlType() const = 0;
    // The object of a pattern that the kind supports, or null.
    virtual IUnknown* pattern(PATTERNID /*pattern*/) { return nullptr; }
    // A property of the kind's own; false: none of it.
    virtual bool kindProperty(PROPERTYID /*property*/, VARIANT& /*value*/) { return false; }

    Win32Control* control() const noexcept { return control_; }
    HWND window() const noexcept { return window_; }

private:
    std::atomic<ULONG> references_{1};
    Win32Control* control_;  // null once the control is gone; the window's thread's
    const HWND window_;
};

template <class Question>
HRESULT AutomationElement::answer(Question question) noexcept {
    return askOnWindowThread(window_, automation::kElementNotAvailable,
                             [&] { return control_ ? question() : automation::kElementNotAvailable; });
}

// A text for the caller, who frees it.
HRESULT giveText(const std::wstring& text, BSTR* out);
HRESULT giveText(const std::u16string& text, BSTR* out);

}  // namespace toolkit::win32
