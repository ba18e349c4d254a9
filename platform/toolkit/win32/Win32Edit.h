#pragma once
// The path box's peer: a single-line edit control. It reports every
// character typed into it before it takes the character, and every change
// the user makes to its text, but not the changes that code makes.

#include <memory>

#include "Win32Control.h"
#include "Win32PathBox.h"
#include "platform/toolkit/PathBoxPeer.h"

namespace toolkit::win32 {

class Win32Edit final : public Win32Peer<PathBoxPeer<Win32PathBox>> {
public:
    Win32Edit(Win32Form& form, PeerEvents& events);

    std::string text() const override;
    void setText(std::string_view text) override;
    void selectAll() override;
    std::string selectedText() const override;

    void notified(WORD code) override;
    void formMoved() override;
    LONG accessibleRole() const override { return ROLE_SYSTEM_TEXT; }
    std::optional<std::wstring> accessibleValue() override { return windowText(); }
    // As a paste over the whole path: reported as the user's edit.
    HRESULT setAccessibleValue(std::wstring_view value) override {
        return SetWindowTextW(handle(), std::wstring(value).c_str()) ? S_OK : E_FAIL;
    }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool takesEnter() const override { return true; }
    // While the list of suggestions shows: Escape closes it.
    bool takesEscape() const override { return pathBox() && pathBox()->listOpen(); }
    std::unique_ptr<Win32PathBox> makePathBox() override { return std::make_unique<Win32PathBox>(handle(), events_); }

private:
    LRESULT characterTyped(WPARAM wParam, LPARAM lParam);
    LRESULT keyPressed(WPARAM wParam, LPARAM lParam);
    LRESULT pathBoxMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool settingText_ = false;
    wchar_t highSurrogate_ = 0;  // the first half of a character typed in two
    // The character that a key the path box took makes next (Enter's,
    // Escape's, Ctrl+O's), which the box does not see either.
    wchar_t takenCharacter_ = 0;
};

}  // namespace toolkit::win32
