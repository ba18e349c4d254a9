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

// The methods of IAccessible, which every object of ours answers in its
// own way: declared once for all of them, in the class's public part.
#define ACCESSIBLE_OBJECT_METHODS                                                                                    \
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;                                            \
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;                                               \
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;                              \
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;                                       \
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;                                     \
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;                         \
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;                                    \
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;                                  \
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;                                       \
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;                     \
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;                       \
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;                                                 \
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;                                          \
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;                            \
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;                                         \
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override; \
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;                     \
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;                                   \
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;                                            \
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;                                        \
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

// A text for the caller, who frees it; S_FALSE for none.
HRESULT giveAccessible(const std::wstring& text, BSTR* out);
// A number, or a child's id, for the caller.
HRESULT giveAccessible(LONG number, VARIANT* out);

}  // namespace toolkit::win32
