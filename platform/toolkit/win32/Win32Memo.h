#pragma once
// The memo's peer: a multi-line edit control. A read-only memo keeps the
// bytes of its lines, which the control shows as display text; an editable
// one is read back from the control, since the user changes it.

#include <optional>
#include <vector>

#include "Win32Control.h"

namespace toolkit::win32 {

class Win32Memo final : public Win32Peer<MemoPeer> {
public:
    Win32Memo(Win32Form& form, PeerEvents& events);

    void setReadOnly(bool readOnly) override;
    void setScrollBars(ScrollBars scrollBars) override;
    void setCursor(Cursor cursor) override { arrowCursor_ = cursor == Cursor::Arrow; }
    void clear() override;
    void appendLines(LineStore&& lines) override;
    std::size_t lineCount() const override;
    std::string line(std::size_t index) const override;

    void notified(WORD code) override;
    HBRUSH background(HDC dc) override;
    LONG accessibleRole() const override { return ROLE_SYSTEM_TEXT; }
    LONG accessibleState() const override { return readOnly_ ? STATE_SYSTEM_READONLY : 0; }

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool takesEnter() const override { return !readOnly_; }

private:
    DWORD style() const;
    void liftTextLimit();
    LRESULT cursorAsked(WPARAM wParam, LPARAM lParam);
    const std::vector<std::string>& editedLines() const;

    bool readOnly_ = false;
    ScrollBars scrollBars_ = ScrollBars::None;
    bool arrowCursor_ = false;
    LineStore lines_;  // what a read-only memo shows, as bytes
    mutable std::optional<std::vector<std::string>> editedLines_;  // the control's text, until it changes
};

}  // namespace toolkit::win32
