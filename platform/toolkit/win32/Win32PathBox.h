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
#include <vector>

#include "Win32PathList.h"
#include "platform/toolkit/Backend.h"
#include "platform/toolkit/PathSuggestions.h"

namespace toolkit::win32 {

class Win32PathBox {
public:
    // Posted to the box when a folder has been read.
    static constexpr UINT kListingReadyMessage = WM_APP + 2;

    Win32PathBox(HWND box, PeerEvents& events);
    Win32PathBox(const Win32PathBox&) = delete;
    Win32PathBox& operator=(const Win32PathBox&) = delete;

    // The user changed the box's text to `text`, in UTF-8.
    void suggest(std::string_view text);
    std::vector<std::string> suggestions() const { return suggestions_.rows(); }
    bool listOpen() const { return suggestions_.isOpen(); }
    // A key pressed in the box (WM_KEYDOWN); true when the path box took it.
    bool keyPressed(WPARAM key);
    bool wheel(int delta) { return list_.wheel(delta); }
    void listingReady();
    // The program set the text, the box was disabled, or the window moved.
    void close();
    void focusLost();
    // WM_CONTEXTMENU: the system's menu of an edit control, "Обзор..." first.
    void showContextMenu(LPARAM at);
    std::optional<std::string> askForFile(std::string_view text);

    HWND listWindow() const { return list_.handle(); }

private:
    void chosen(const std::string& text);
    void refresh() { list_.refresh(box_); }

    HWND box_;
    PeerEvents& events_;
    PathSuggestions suggestions_;
    Win32PathList list_;
};

}  // namespace toolkit::win32
