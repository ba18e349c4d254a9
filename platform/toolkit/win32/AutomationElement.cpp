/*
 * Answers UI Automation's questions about a control, mostly through answer(), which checks that
 * the control is still there. A derived kind is asked for its interfaces, patterns and properties
 * through virtual methods, and the common properties are filled in here. Clients hold references,
 * so the element can outlive its control; disconnect() then cuts the link.
 */
#include "AutomationElement.h"

#include <string>

#include "Win32Control.h"

namespace toolkit::win32 {

namespace {

// Throws when memory runs out, which answer() turns into an error code for the client.
void putText(const std::wstring& text, VARIANT& value) {
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!value.bstrVal) throw std::bad_alloc();
}

}  // namespace

// An empty text gives an empty string and S_OK, where giveAccessible() gives null and S_FALSE.
HRESULT giveText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT giveText(const std::u16string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The window handle is kept apart from the control, because answer() still needs it after
// disconnect() has cleared the pointer.
AutomationElement::AutomationElement(Win32Control& control) : control_(&control), window_(control.handle()) {}

void AutomationElement::disconnect() noexcept { control_ = nullptr; }

HRESULT AutomationElement::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (id == IID_IUnknown || id == IID_IRawElementProviderSimple)
        *object = static_cast<IRawElementProviderSimple*>(this);
    else *object = kindInterface(id);
    if (!*object) return E_NOINTERFACE;
    // Counts for the kind's interfaces as well, so what kindInterface() returns must share this
    // object's lifetime. It must also point to the very interface asked for, as a void pointer
    // gets no adjustment later.
    AddRef();
    return S_OK;
}

ULONG AutomationElement::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT AutomationElement::get_ProviderOptions(ProviderOptions* options) {
    if (!options) return E_POINTER;
    // Called as the element is handed out, on any thread: it changes nothing.
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
}

HRESULT AutomationElement::GetPatternProvider(PATTERNID patternId, IUnknown** provider) {
    if (!provider) return E_POINTER;
    *provider = nullptr;
    return answer([&] {
        if (IUnknown* object = pattern(patternId)) {
            // pattern() lends its pointer, and the caller gets a reference of its own.
            object->AddRef();
            *provider = object;
        }
        return S_OK;
    });
}

HRESULT AutomationElement::GetPropertyValue(PROPERTYID property, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    return answer([&] {
        // The kind goes first, so it can replace any of the common answers below.
        if (kindProperty(property, *value)) return S_OK;
        switch (property) {
        case UIA_ControlTypePropertyId:
            value->vt = VT_I4;
            value->lVal = controlType();
            break;
        case UIA_NamePropertyId: putText(control_->accessibleName(), *value); break;
        case UIA_HelpTextPropertyId:
            // Without a description the value stays empty, rather than holding an empty string.
            if (!control_->accessibleDescription().empty()) putText(control_->accessibleDescription(), *value);
            break;
        case UIA_IsPasswordPropertyId:
            value->vt = VT_BOOL;
            value->boolVal = VARIANT_FALSE;
            break;
        default: break;  // empty: the host's answer, or the default
        }
        return S_OK;
    });
}

HRESULT AutomationElement::get_HostRawElementProvider(IRawElementProviderSimple** host) {
    if (!host) return E_POINTER;
    *host = nullptr;
    // Uses loaded(), not load(): this question never brings the DLL in by itself.
    const automation::Functions* functions = automation::loaded();
    if (!functions) return automation::kElementNotAvailable;
    return answer([&] { return functions->hostProviderFromHwnd(window_, host); });
}

}  // namespace toolkit::win32
