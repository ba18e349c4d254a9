/*
 * Reads the file list of a drag or a drop and asks the form's events whether the control under the
 * pointer takes it. DragEnter reads the files into dragged_, DragOver asks again with that list as
 * the pointer moves, and DragLeave or Drop empties it. The answer goes back to the source as a
 * copy or as no effect.
 */
#include "FileDrop.h"

#include <string>

#include "WideText.h"
#include "Win32Control.h"

namespace toolkit::win32 {

namespace {

DraggedFiles draggedFilesIn(IDataObject* data) {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&format, &medium))) return {};  // no files at all
    // The paths are copied out before the medium, which owns the HDROP's memory, is released.
    DraggedFiles files = draggedFilesOf(static_cast<HDROP>(medium.hGlobal));
    ReleaseStgMedium(&medium);
    return files;
}

// Always a copy: a source that is told of a move may delete its files.
DWORD effectFor(bool takes, DWORD allowed) {
    // A source that allows copy and move gets a copy; one that allows only a move gets nothing.
    return takes && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

}  // namespace

DraggedFiles draggedFilesOf(HDROP drop) {
    DraggedFiles files;
    files.onlyLocalFiles = true;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length comes without the terminating NUL, so one more is reserved and the resize
        // drops it again: 8 characters need a buffer of 9 and end as 8.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // A path whose attributes cannot be read is still listed; a folder is left out and only
        // clears the flag.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            files.onlyLocalFiles = false;
        else files.paths.push_back(narrow(path));
    }
    return files;
}

const ControlPeer* controlAt(HWND form, POINT clientPoint) {
    const HWND child = ChildWindowFromPointEx(form, clientPoint, CWP_SKIPINVISIBLE);
    // The form itself comes back where no child lies under the point, and null where the point is
    // outside the form.
    if (!child || child == form) return nullptr;
    return dynamic_cast<const ControlPeer*>(Win32Control::fromHandle(child));
}

HRESULT FormDropTarget::QueryInterface(REFIID interfaceId, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT FormDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    dragged_ = draggedFilesIn(data);
    *effect = effectFor(events_.peerFilesDragged(controlAtScreen(point), dragged_), *effect);
    return S_OK;
}

// The system passes no data object here, hence the list kept by DragEnter.
HRESULT FormDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
    *effect = effectFor(events_.peerFilesDragged(controlAtScreen(point), dragged_), *effect);
    return S_OK;
}

HRESULT FormDropTarget::DragLeave() {
    dragged_ = {};
    return S_OK;
}

HRESULT FormDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    dragged_ = {};
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    // Without leave to copy, the form is not told of the drop at all.
    if (!(allowed & DROPEFFECT_COPY)) return S_OK;
    *effect = effectFor(events_.peerFilesDropped(controlAtScreen(point), draggedFilesIn(data)), allowed);
    return S_OK;
}

const ControlPeer* FormDropTarget::controlAtScreen(POINTL point) const {
    POINT client{point.x, point.y};
    ScreenToClient(form_, &client);
    return controlAt(form_, client);
}

}  // namespace toolkit::win32
