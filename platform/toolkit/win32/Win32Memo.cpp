#include "Win32Memo.h"

#include <chrono>
#include <climits>
#include <new>

#include "Win32Form.h"
#include "platform/errors/Exception.h"

namespace toolkit::win32 {

namespace {

constexpr const wchar_t* kPaneClass = L"RovnemerPane";
// Posted to itself when a handler failed, to report it from the loop.
constexpr UINT kFailedMessage = WM_APP + 1;
// While the text is laid out, its scroll bars follow it this often at most:
// drawn anew after every piece, they took longer than the pieces did.
constexpr std::chrono::milliseconds kBarsWhileLayingOut{100};

bool horizontal(ScrollBars scrollBars) {
    return scrollBars == ScrollBars::Horizontal || scrollBars == ScrollBars::Both;
}
bool vertical(ScrollBars scrollBars) { return scrollBars == ScrollBars::Vertical || scrollBars == ScrollBars::Both; }

// The pane's window class: the system's default handling, under the
// subclassing that every control peer has.
const wchar_t* paneClass() {
    // Registration runs at the first call and its result is kept, so after a failure later calls
    // throw as well.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Without this style the window gets no WM_LBUTTONDBLCLK, and doubleClicked() would not
        // run.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kPaneClass;
        return RegisterClassExW(&windowClass);
    }();
    if (!atom) throw Exception("cannot register the pane's window class");
    return kPaneClass;
}

// These bits are the same for every memo and stay set for its whole life.
constexpr DWORD kTextStyle = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
// Each bit that style() may add has to be listed here: restyle() clears these first, and one left
// out could be switched on but not off again.
constexpr DWORD kChangingStyle = ES_READONLY | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL;

// Closes the clipboard however its use ends.
struct OpenClipboardScope {
    // Opening fails while another window has the clipboard open; it is then not ours to close.
    explicit OpenClipboardScope(HWND owner) : open(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open) CloseClipboard();
    }
    bool open;
};

}  // namespace

Win32Memo::Win32Memo(Win32Form& form, PeerEvents& events)
    : Win32Peer(form, events, paneClass(), kTextStyle, WS_EX_CLIENTEDGE) {
    // The form has no font until its setFont() runs, and it sends WM_SETFONT only to the children
    // it has at that time. The pane therefore takes a font now, with a stock one as the fallback.
    const HFONT font = form.font() ? form.font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fontSet(reinterpret_cast<WPARAM>(font), FALSE);
    editor_.setTextChangeListener([this](const pane::TextChange&) { announceTextChange(); });
}

// This runs before the members are destroyed, so editor_ still exists while the automation side is
// disconnected.
Win32Memo::~Win32Memo() { disconnectAutomation(); }

// ---- The peer's interface

DWORD Win32Memo::style() const {
    // A read-only memo with only a vertical bar, for example, gets kTextStyle, WS_VSCROLL and
    // ES_READONLY, and wraps its lines.
    DWORD style = kTextStyle;
    // Without a horizontal scroll bar the pane wraps lines at its width.
    if (horizontal(scrollBars_)) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    if (vertical(scrollBars_)) style |= WS_VSCROLL;
    if (editor_.readOnly()) style |= ES_READONLY;
    return style;
}

void Win32Memo::restyle() {
    const auto current = static_cast<DWORD>(GetWindowLongW(handle(), GWL_STYLE));
    // Bits outside the mask are carried over, among them WS_VISIBLE, WS_DISABLED and the
    // WS_TABSTOP that the form's setTabOrder() adds.
    SetWindowLongW(handle(), GWL_STYLE, static_cast<LONG>((current & ~kChangingStyle) | style()));
    // Windows caches the frame, so new scroll bar styles take effect only after SWP_FRAMECHANGED.
    SetWindowPos(handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Memo::setReadOnly(bool readOnly) {
    // The editor holds the read-only state and style() reads it from there, so it has to change
    // before restyle().
    editor_.setReadOnly(readOnly);
    // A read-only pane takes nothing from an input method.
    ImmAssociateContextEx(handle(), nullptr, readOnly ? 0 : IACE_DEFAULT);
    restyle();
    follow();
}

void Win32Memo::setScrollBars(ScrollBars scrollBars) {
    // Stored first, because restyle() and syncScrollBars() both read it.
    scrollBars_ = scrollBars;
    editor_.setWordWrap(!horizontal(scrollBars));
    restyle();
    follow();
}

void Win32Memo::pairWith(MemoPeer& partner) {
    editor_.pairWith(dynamic_cast<Win32Memo&>(partner).editor_);
    follow();
}

void Win32Memo::appendMarks(PairMarks&& marks) {
    if (marks.empty()) return;
    editor_.appendMarks(std::move(marks));
    follow();
}

void Win32Memo::clear() {
    contentChanged();
    editor_.clear();
    follow();
}

void Win32Memo::appendLines(LineStore&& lines) {
    contentChanged();
    editor_.append(std::move(lines));
    follow();
}

// ---- Following the core

// Greyed while disabled, the scroll bars too: the system draws them as the
// window is when they are painted, and repaints them only when asked.
LRESULT Win32Memo::enabledChanged() {
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    return 0;
}

void Win32Memo::reportFromLoop(std::exception_ptr error) noexcept {
    pendingFailure_ = error;
    PostMessageW(handle(), kFailedMessage, 0, 0);
}

LRESULT Win32Memo::failureReported() {
    reportDelivered();
    if (const std::exception_ptr error = std::exchange(pendingFailure_, nullptr)) events_.peerFailed(error);
    return 0;
}

void Win32Memo::follow() {
    const pane::Changes changes = editor_.takeChanges();
    const auto now = std::chrono::steady_clock::now();
    if (!editor_.layingOut() || now - barsSynced_ >= kBarsWhileLayingOut) {
        syncScrollBars();
        barsSynced_ = now;
    }
    if (changes.repaint) InvalidateRect(handle(), nullptr, FALSE);
    placeCaret();
    announceSelection();
    if (changes.outOfMemory) failed(std::make_exception_ptr(std::bad_alloc()), true);
    if (editor_.layingOut() && !layoutTimerOn_) {
        layoutTimerOn_ = SetTimer(handle(), kLayoutTimer, USER_TIMER_MINIMUM, nullptr) != 0;
        // The first piece before the pane paints: a short layout is over
        // by then, and the pane painted once.
        if (!layoutPosted_) layoutPosted_ = PostMessageW(handle(), kLayOutMessage, 0, 0) != FALSE;
    }
}

void Win32Memo::syncScrollBars() {
    const auto apply = [this](int bar, const pane::ScrollBar& state) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;  // a bar that is on is always shown
        info.nMin = 0;
        info.nPage = static_cast<UINT>(state.page);
        // The system's bar goes as far as nMax - nPage + 1.
        info.nMax = state.maximum > INT_MAX - state.page ? INT_MAX : state.maximum + state.page - 1;
        info.nPos = state.value;
        SCROLLINFO shown{};
        shown.cbSize = sizeof shown;
        shown.fMask = SIF_ALL;
        if (GetScrollInfo(handle(), bar, &shown) && shown.nMax == info.nMax && shown.nPage == info.nPage &&
            shown.nPos == info.nPos)
            return;
        // Turned on or off, a bar is drawn at once, whatever SetScrollInfo
        // is told, unless the window draws nothing meanwhile.
        const bool shownNow = (GetWindowLongW(handle(), GWL_STYLE) & WS_VISIBLE) != 0;
        if (shownNow) SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
        SetScrollInfo(handle(), bar, &info, FALSE);
        if (shownNow) SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
        invalidateScrollBar(bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL);
    };
    if (vertical(scrollBars_)) apply(SB_VERT, editor_.verticalBar());
    if (horizontal(scrollBars_)) apply(SB_HORZ, editor_.horizontalBar());
}

// A scroll bar is drawn when the pane is painted next, with the rest of it,
// not at each change: under Wine, drawing one takes about 4 ms, more than a
// batch of lines costs the pane otherwise, and while a run is short nothing
// is painted at all.
void Win32Memo::invalidateScrollBar(LONG bar) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(handle(), bar, &info)) return;
    RECT area = info.rcScrollBar;
    MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(handle(), &area, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void Win32Memo::placeCaret() {
    // A thread's windows share one caret: without this test the pane would move the caret of
    // whichever control has the focus.
    if (!hasCaret_) return;
    const pane::Rect caret = editor_.caretRect();
    SetCaretPos(caret.left, caret.top);
}

// ---- The clipboard

std::u16string Win32Memo::clipboardText() {
    // Stays empty when the clipboard cannot be opened, holds no Unicode text or cannot be locked.
    // Line ends are returned as they were found.
    std::u16string text;
    const OpenClipboardScope clipboard(handle());
    if (!clipboard.open) return text;
    // The handle still belongs to the clipboard: it is locked and unlocked here, but not freed.
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The block may be larger than its text, or lack the terminator, so both limits apply:
            // 8 bytes holding "ab", a null and one stray unit give most = 4 and length = 2.
            const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < most && units[length]) ++length;
            try {
                text.assign(units, units + length);
            } catch (...) {
                GlobalUnlock(data);
                throw;
            }
            GlobalUnlock(data);
        }
    }
    return text;
}

bool Win32Memo::clipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

// Expects bare "\n" line ends, because a "\r" already in front of one would be doubled.
void Win32Memo::setClipboardText(std::u16string_view text) {
    // Lines end in "\r\n" on the clipboard.
    std::size_t breaks = 0;
    for (const char16_t unit : text) breaks += unit == u'\n';
    // For "a\nb" this is 3 units, 1 break and 1 terminator: 5 units, or 10 bytes.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + breaks + 1) * sizeof(wchar_t));
    if (!memory) throw std::bad_alloc();
    auto* units = static_cast<wchar_t*>(GlobalLock(memory));
    for (const char16_t unit : text) {
        if (unit == u'\n') *units++ = L'\r';
        *units++ = static_cast<wchar_t>(unit);
    }
    *units = L'\0';
    GlobalUnlock(memory);
    // The clipboard is opened only once the copy is complete, so running out of memory leaves its
    // old content alone.
    const OpenClipboardScope clipboard(handle());
    // After SetClipboardData succeeds the system owns the memory and it must not be freed; on any
    // failure before that it is still ours.
    if (!clipboard.open || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
}

// ---- Messages

LRESULT Win32Memo::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // clang-format off
    switch (message) {
    case WM_PAINT: return painted();
    case WM_ERASEBKGND: return 1;  // the painting covers everything
    case WM_ENABLE: return enabledChanged();
    case WM_SIZE: return guardedShowing([&] { editor_.setViewport(LOWORD(lParam), HIWORD(lParam)); });
    case WM_SETFONT: return fontSet(wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
        return Win32Control::handleMessage(message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: return keyDown(wParam, lParam);
    case WM_SYSKEYDOWN: return systemKeyDown(wParam, lParam);
    case WM_CHAR: return character(wParam);
    case WM_LBUTTONDOWN: return mouseDown(lParam, wParam);
    case WM_MOUSEMOVE: return mouseMoved(lParam);
    case WM_LBUTTONUP: return mouseUp();
    case WM_CAPTURECHANGED: return mouseUp();
    case WM_LBUTTONDBLCLK: return doubleClicked(lParam);
    case WM_TIMER: return timerFired(wParam);
    case WM_MOUSEWHEEL: return wheelTurned(wParam, false);
    case WM_MOUSEHWHEEL: return wheelTurned(wParam, true);
    case WM_VSCROLL: return scrolled(wParam, true);
    case WM_HSCROLL: return scrolled(wParam, false);
    case WM_CONTEXTMENU: return contextMenu(lParam);
    case WM_SETCURSOR: return cursorAsked(wParam, lParam);
    case WM_SETFOCUS: return focusGained(wParam, lParam);
    case WM_KILLFOCUS: return focusLost(wParam, lParam);
    case WM_IME_SETCONTEXT: return imeContextSet(wParam, lParam);
    case WM_IME_STARTCOMPOSITION: placeCompositionWindow(); return 0;
    case WM_IME_COMPOSITION: return composing(lParam);
    case WM_IME_ENDCOMPOSITION: return compositionEnded();
    case WM_GETTEXT: return textAsked(wParam, lParam);
    case WM_GETTEXTLENGTH: return textLengthAsked();
    case WM_SETTEXT: return textSet(lParam);
    case EM_GETSEL: return selectionAsked(wParam, lParam);
    case EM_SETSEL: return selectionSet(wParam, lParam);
    case EM_GETLINECOUNT: return guardedShowing([this] { return static_cast<LRESULT>(std::min<std::size_t>(editor_.rowCount(), INT_MAX)); });
    case EM_GETLINE: return rowAsked(wParam, lParam);
    case EM_LINEINDEX: return rowIndexAsked(wParam);
    case EM_LINELENGTH: return rowLengthAsked(wParam);
    case EM_LINEFROMCHAR: return rowOfOffsetAsked(wParam);
    case EM_GETFIRSTVISIBLELINE: return guardedShowing([this] { return static_cast<LRESULT>(std::min<std::size_t>(editor_.firstVisibleRow(), INT_MAX)); });
    case EM_SETREADONLY: setReadOnly(wParam != 0); return TRUE;
    case EM_CANUNDO: return editor_.canUndo();
    case EM_UNDO:
    case WM_UNDO: return guarded([this] { editor_.perform(pane::Command::Undo); return LRESULT{TRUE}; });
    case WM_COPY: return guarded([this] { editor_.perform(pane::Command::Copy); });
    case WM_CUT: return guarded([this] { editor_.perform(pane::Command::Cut); });
    case WM_PASTE: return guarded([this] { editor_.perform(pane::Command::Paste); });
    case WM_CLEAR: return guarded([this] { editor_.perform(pane::Command::Delete); });
    case kFailedMessage: return failureReported();
    case kLayOutMessage: layoutPosted_ = false; return layOutPiece();
    default: return Win32Control::handleMessage(message, wParam, lParam);
    }
    // clang-format on
}

}  // namespace toolkit::win32
