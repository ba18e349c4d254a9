#pragma once
// What makes an edit control a path box: the list of suggestions under it
// (a list of our own: the system's auto-complete is not there under Wine,
// and where it is, it puts each suggestion walked over into the box and
// passes Enter on to the box), the keys that walk it, Ctrl+O and "Обзор..."
// at the top of the system's context menu of an edit control, and the
// system's Open dialog.

#include <windows.h>

#include <optional>
#include <string>

#include "Win32PathList.h"
#include "platform/toolkit/PathBox.h"

namespace toolkit::win32 {

class Win32PathBox final : public PathBox {
public:
    // Posted to the box when a folder has been read.
    static constexpr UINT kListingReadyMessage = WM_APP + 2;

    Win32PathBox(HWND box, PeerEvents& events);

    // A key pressed in the box (WM_KEYDOWN); true when the path box took it.
    bool keyPressed(WPARAM key);
    bool wheel(int delta) { return list_.wheel(delta); }
    // WM_CONTEXTMENU: the system's menu of an edit control, "Обзор..." first.
    void showContextMenu(LPARAM at);
    // The dialog's folder for a box's text (FolderLookup), on any thread.
    static std::optional<std::string> folderToOpenAt(const std::string& text);
    std::optional<std::string> askForFile(const std::optional<std::string>& folder);

    HWND listWindow() const { return list_.handle(); }

protected:
    void refresh() override { list_.refresh(); }
    void tellReaders(const SuggestionNews& news) override { list_.tell(news); }
    bool takesSuggestions() const override { return GetFocus() == box_ && IsWindowEnabled(box_); }
    // As typed: the caret at the end of the new text.
    void pathChosen() override;

private:
    HWND box_;
    Win32PathList list_;
};

}  // namespace toolkit::win32
