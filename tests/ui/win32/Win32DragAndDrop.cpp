/*
 * Plays the dragging side of OLE drag and drop for the tests. A drag puts the mouse on the target
 * spot and runs the system's modal loop with two objects from the stack: one offers the data, the
 * other stands for the mouse button. The loop asks the source whether to go on and tells it the
 * effect the target answered, and that last effect is the result. File lists are built in one
 * place, for this loop and for tests that post a drop themselves.
 */
#include "Win32DragAndDrop.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>

#include "Win32TestSupport.h"
#include "platform/toolkit/win32/WideText.h"

using toolkit::win32::widen;

namespace {

// Gives movable memory, unlocked, as the clipboard formats and WM_DROPFILES expect. The caller, or
// whoever it hands the memory to, frees it.
HGLOBAL globalCopy(const void* bytes, std::size_t size) {
    const HGLOBAL memory = GlobalAlloc(GHND, size);
    if (!memory) throw std::bad_alloc();
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    return memory;
}

// The IUnknown of an object of the test's that lives on its stack: the count
// of references only answers the system.
template <class Interface, const IID& kInterfaceId>
class OnTheStack : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, kInterfaceId)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Nothing is deleted at zero, because the object belongs to a stack frame. It must therefore
    // outlive every use the system makes of it.
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

private:
    ULONG references_ = 1;
};

// The data of a drag: files as CF_HDROP, remote addresses and text as
// CF_UNICODETEXT, as the shell and browsers offer them.
class DraggedData final : public OnTheStack<IDataObject, IID_IDataObject> {
public:
    // Remote addresses come first, each with a line break, then the text: one address "u" and the
    // text "t" give "u\r\nt". A format is offered only if there is something in it, so an empty
    // drag offers none.
    explicit DraggedData(const Dragged& what) : what_(what) {
        if (!what.files.empty()) formats_.push_back({CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        for (const std::string& url : what.remoteUrls) text_ += widen(url) + L"\r\n";
        text_ += widen(what.text);
        if (!text_.empty()) formats_.push_back({CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // Null makes the receiver the owner, which frees the memory by ReleaseStgMedium. Each call
        // therefore has to build a new block.
        medium->pUnkForRelease = nullptr;
        if (format->cfFormat == CF_HDROP) medium->hGlobal = newDropFiles(what_.files, {0, 0});
        else medium->hGlobal = globalCopy(text_.c_str(), (text_.size() + 1) * sizeof(wchar_t));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // Only the format and the medium are compared; aspect and index are not looked at.
        for (const FORMATETC& offered : formats_)
            if (format->cfFormat == offered.cfFormat && (format->tymed & TYMED_HGLOBAL)) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats_.size()), formats_.data(), formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // A reference, not a copy: the description must live as long as this object.
    const Dragged& what_;
    std::wstring text_;
    std::vector<FORMATETC> formats_;
};

// A source that holds the button for a few rounds of the system's drag loop,
// so that the window under the mouse is asked, and then lets it go.
class HeldButton final : public OnTheStack<IDropSource, IID_IDropSource> {
public:
    explicit HeldButton(bool drop) : drop_(drop) {}

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
        if (escape) return DRAGDROP_S_CANCEL;
        // The first three calls keep the button held and the fourth ends the drag.
        if (++rounds_ < kRoundsHeld) return S_OK;
        return drop_ ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
        // Called after the target was asked, so the last value is its latest answer, also for a
        // drag that ends without a drop.
        lastEffect_ = effect;
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    DWORD lastEffect() const { return lastEffect_; }

private:
    static constexpr int kRoundsHeld = 4;
    bool drop_;
    int rounds_ = 0;
    DWORD lastEffect_ = DROPEFFECT_NONE;
};

}  // namespace

HGLOBAL newDropFiles(const std::vector<std::string>& files, POINT clientPoint) {
    std::wstring list;
    for (const std::string& file : files) list += widen(file) + L'\0';
    // Each path ends with a null and the list with one more: "a" and "b" become a, null, b, null,
    // null.
    list += L'\0';
    std::vector<char> bytes(sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    DROPFILES header{};
    // The list starts right behind the header, and the offset is counted in bytes.
    header.pFiles = sizeof(DROPFILES);
    header.pt = clientPoint;
    header.fNC = FALSE;
    header.fWide = TRUE;
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, list.data(), list.size() * sizeof(wchar_t));
    return globalCopy(bytes.data(), bytes.size());
}

DWORD dragWithTheSystem(const Dragged& what, POINT screenPoint, bool drop) {
    SetCursorPos(screenPoint.x, screenPoint.y);
    settle();
    DraggedData data(what);
    HeldButton source(drop);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    // Both a drop and a cancelled drag end with success codes, so only real failures throw.
    if (FAILED(result)) throw std::runtime_error("the system's drag and drop failed");
    return source.lastEffect();
}
