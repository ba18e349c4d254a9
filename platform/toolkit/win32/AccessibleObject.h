#pragma once
// What every accessible object of ours (IAccessible, handed out for
// WM_GETOBJECT) shares: its reference count, and the dispatch interface
// that clients do not use (they call through the table of methods).

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <string>

namespace toolkit::win32 {

class AccessibleObject : public IAccessible {
public:
    AccessibleObject() = default;
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

protected:
    virtual ~AccessibleObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// A text for the caller, who frees it; S_FALSE for none.
HRESULT giveAccessible(const std::wstring& text, BSTR* out);
// A number, or a child's id, for the caller.
HRESULT giveAccessible(LONG number, VARIANT* out);

}  // namespace toolkit::win32
