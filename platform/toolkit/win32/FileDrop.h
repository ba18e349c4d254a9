#pragma once
// Files dropped on a form from other programs. The system's drag and drop
// asks the form's drop target while files are dragged over it, so that the
// cursor tells whether they would be taken; a drop comes to the target, or
// as WM_DROPFILES from programs that drop the older way. Both end in the
// form's peerFilesDropped.

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include "platform/toolkit/Backend.h"

namespace toolkit::win32 {

// The files of a dropped HDROP, in UTF-8; a folder among them makes it more
// than local files.
DraggedFiles draggedFilesOf(HDROP drop);

// The control under a point of the form's client area; null where there is
// none.
const ControlPeer* controlAt(HWND form, POINT clientPoint);

class FormDropTarget final : public IDropTarget {
public:
    FormDropTarget(HWND form, PeerEvents& events) : form_(form), events_(events) {}
    FormDropTarget(const FormDropTarget&) = delete;
    FormDropTarget& operator=(const FormDropTarget&) = delete;

    // It lives as long as its form, which takes it back from the system
    // before it goes: the count of references only answers the system.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    const ControlPeer* controlAtScreen(POINTL point) const;

    HWND form_;
    PeerEvents& events_;
    DraggedFiles dragged_;  // what the drag in progress holds
    ULONG references_ = 1;
};

}  // namespace toolkit::win32
