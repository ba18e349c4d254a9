#pragma once
// The memo's peer: the text pane core (platform/toolkit/text/pane) in a
// window of our own class, which paints the rows in view, measures its font
// for the core and routes the keyboard, the mouse, the wheel, the scroll
// bars, the input method and the context menu to it. To the outside it
// answers as a multi-line edit control does (WM_GETTEXT, EM_GETSEL, EM_SETSEL,
// EM_GETLINECOUNT and their kin) and carries ES_MULTILINE, ES_READONLY and
// ES_AUTOHSCROLL in its style as such a control would.

#include <chrono>
#include <exception>

#include <windows.h>
#include <imm.h>

#include "Win32Control.h"
#include "platform/toolkit/text/pane/Editor.h"
#include "platform/toolkit/text/pane/Guarded.h"

namespace toolkit::win32 {

class Win32Memo final : public Win32Peer<MemoPeer>, private pane::EditorHost, private pane::Shell<LRESULT> {
public:
    Win32Memo(Win32Form& form, PeerEvents& events);
    ~Win32Memo() override;

    void setReadOnly(bool readOnly) override;
    void setScrollBars(ScrollBars scrollBars) override;
    void setCursor(Cursor cursor) override { arrowCursor_ = cursor == Cursor::Arrow; }
    void clear() override;
    void appendLines(LineStore&& lines) override;
    std::size_t lineCount() const override { return editor_.lines().size(); }
    std::string line(std::size_t index) const override { return std::string(editor_.lines()[index]); }
    void pairWith(MemoPeer& partner) override;
    void appendMarks(PairMarks&& marks) override;

    pane::Editor& editor() noexcept { return editor_; }
    // The colour marked text stands on (Win32MemoPaint.cpp): the system's
    // highlight faded into the pane's own (pane/Tint.h).
    COLORREF markTint() const;
    // What assistive technology does to the pane: the change, after which
    // the scroll bars, the caret and the view follow, as after the user's.
    template <class Change>
    void changeFromOutside(Change change);
    // Whether the text is still being laid out, a piece at a time from the
    // message loop.
    bool layingOut() const noexcept { return editor_.layingOut(); }

    // Win32MemoAccessible.cpp: what assistive technology reads, besides the
    // edit control's messages.
    LONG accessibleRole() const override { return ROLE_SYSTEM_TEXT; }
    LONG accessibleState() const override;
    std::optional<std::wstring> accessibleValue() override;
    HRESULT setAccessibleValue(std::wstring_view value) override;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool takesEnter() const override { return !editor_.readOnly(); }
    AutomationElement* makeAutomationElement() override;  // Win32MemoAccessible.cpp

private:
    static constexpr UINT_PTR kDragTimer = 1;           // scrolls while a drag is held outside the pane
    static constexpr UINT_PTR kLayoutTimer = 2;         // lays the text out a piece at a time
    static constexpr UINT kLayOutMessage = WM_APP + 2;  // posted to itself for the next piece at once

    // The font as GDI paints it: whole-pixel advances, which the core adds
    // up and the painting hands back to ExtTextOutW one by one.
    class Metrics final : public pane::FontMetrics {
    public:
        void reset(HFONT font);
        double advance(char32_t code) override;
        double averageWidth() override { return averageWidth_; }
        int rowHeight() override { return rowHeight_; }
        int ascent() override { return ascent_; }

    private:
        HFONT font_ = nullptr;
        int table_[0x500] = {};  // the advances of the first characters, asked for at once
        int averageWidth_ = 1;
        int rowHeight_ = 1;
        int ascent_ = 0;
    };

    // pane::EditorHost
    std::u16string clipboardText() override;
    bool clipboardHasText() override;
    void setClipboardText(std::u16string_view text) override;
    void partnerMoved() override {
        guardedShowing([] {});
    }

    // pane::Shell: the scroll bars, the caret and the view follow the
    // core; a failure is reported from a message of the pane's own.
    void follow() override;
    void reportFromLoop(std::exception_ptr error) noexcept override;
    LRESULT failureReported();
    LRESULT enabledChanged();
    void syncScrollBars();
    void invalidateScrollBar(LONG bar);
    void placeCaret();
    DWORD style() const;
    void restyle();
    // Win32MemoAccessible.cpp: tells assistive technology of changes.
    void announceTextChange() noexcept;
    void announceSelection() noexcept;

    // Win32MemoPaint.cpp
    LRESULT painted();
    LRESULT fontSet(WPARAM wParam, LPARAM lParam);

    // Win32MemoInput.cpp
    LRESULT keyDown(WPARAM wParam, LPARAM lParam);
    // A key with Alt held: the pane's where the core takes it, else the system's.
    LRESULT systemKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT character(WPARAM wParam);
    LRESULT mouseDown(LPARAM lParam, WPARAM keys);
    LRESULT mouseMoved(LPARAM lParam);
    LRESULT mouseUp();
    LRESULT doubleClicked(LPARAM lParam);
    LRESULT timerFired(WPARAM timer);
    LRESULT layOutPiece();
    LRESULT wheelTurned(WPARAM wParam, bool sideways);
    LRESULT scrolled(WPARAM wParam, bool vertical);
    LRESULT contextMenu(LPARAM lParam);
    LRESULT cursorAsked(WPARAM wParam, LPARAM lParam);
    LRESULT focusGained(WPARAM wParam, LPARAM lParam);
    LRESULT focusLost(WPARAM wParam, LPARAM lParam);
    LRESULT imeContextSet(WPARAM wParam, LPARAM lParam);
    LRESULT composing(LPARAM lParam);
    LRESULT compositionEnded();
    void placeCompositionWindow();

    // Win32MemoText.cpp: what an edit control answers.
    LRESULT textAsked(WPARAM size, LPARAM buffer);
    LRESULT textLengthAsked();
    LRESULT textSet(LPARAM text);
    LRESULT selectionAsked(WPARAM start, LPARAM end);
    LRESULT selectionSet(WPARAM start, LPARAM end);
    LRESULT rowAsked(WPARAM row, LPARAM buffer);
    LRESULT rowIndexAsked(WPARAM row);
    LRESULT rowLengthAsked(WPARAM offset);
    LRESULT rowOfOffsetAsked(WPARAM offset);

    pane::Editor editor_{*this};
    Metrics metrics_;
    HFONT font_ = nullptr;  // the form's; not ours to delete
    ScrollBars scrollBars_ = ScrollBars::None;
    bool arrowCursor_ = false;
    bool hasCaret_ = false;                             // the system caret is ours while we have the focus
    bool layoutTimerOn_ = false;                        // while the core lays the text out in pieces
    bool layoutPosted_ = false;                         // the next piece is on its way as a message
    std::chrono::steady_clock::time_point barsSynced_;  // the scroll bars last made to follow the core
    POINT dragPoint_{};                                 // the last mouse position of a drag
    int wheelRemainder_ = 0;                            // wheel delta not yet turned into rows
    int sidewaysRemainder_ = 0;
    char16_t highSurrogate_ = 0;  // the first half of a character typed in two messages
    std::exception_ptr pendingFailure_;
    pane::Position announcedCaret_;  // caret and anchor, as last told
    pane::Position announcedAnchor_;
};

template <class Change>
void Win32Memo::changeFromOutside(Change change) {
    struct Following {
        Win32Memo& memo;
        ~Following() { memo.follow(); }
    } following{*this};
    change(editor_);
}

}  // namespace toolkit::win32
