// The Windows text pane's input: keys and typed characters, the mouse, the
// wheel and the scroll bars, the context menu, the cursor, the focus and the
// input method's composition, each handed to the core.

#include <windowsx.h>

#include <climits>
#include <string>

#include "WideText.h"
#include "Win32Memo.h"

namespace toolkit::win32 {

namespace {

// Window messages are decoded here into keys, points, text and scroll distances and passed to
// editor_, mostly inside guarded or guardedShowing. Keys the core does not take go on to
// callOriginal. What one message leaves for a later one is kept in members: half a character, the
// unused part of a wheel step, the last point of a drag. A drag runs from mouseDown through
// mouseMoved to mouseUp, while timerFired repeats its last point as long as the mouse is held
// outside. layOutPiece works in short slices and posts itself another message while text remains.
constexpr UINT kDragScrollInterval = 50;  // ms between rows while a drag is held outside

pane::Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_LEFT: return pane::Key::Left;
    case VK_RIGHT: return pane::Key::Right;
    case VK_UP: return pane::Key::Up;
    case VK_DOWN: return pane::Key::Down;
    case VK_HOME: return pane::Key::Home;
    case VK_END: return pane::Key::End;
    case VK_PRIOR: return pane::Key::PageUp;
    case VK_NEXT: return pane::Key::PageDown;
    case VK_BACK: return pane::Key::Backspace;
    case VK_DELETE: return pane::Key::Delete;
    case VK_INSERT: return pane::Key::Insert;
    case VK_RETURN: return pane::Key::Enter;
    case 'A': return pane::Key::A;
    case 'C': return pane::Key::C;
    case 'V': return pane::Key::V;
    case 'X': return pane::Key::X;
    case 'Z': return pane::Key::Z;
    default: return pane::Key::Other;
    }
}

// GetKeyState gives the state as of the message being handled, not of this instant, so a modifier
// released since then still counts. A negative result means the key is down.
pane::Modifiers heldModifiers() {
    return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

// Borrows the string's units without copying, which works because wchar_t is 16 bits wide on
// Windows. The string must outlive the view.
std::u16string_view viewOf(const std::wstring& text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

std::wstring compositionString(HIMC context, DWORD which) {
    // The first call only asks for the size, which is in bytes: 6 bytes make a string of 3 units.
    // Zero (nothing there) and negative values (errors) both give an empty string.
    const LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
    if (bytes <= 0) return {};
    std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
    ImmGetCompositionStringW(context, which, text.data(), static_cast<DWORD>(bytes));
    return text;
}

}  // namespace

// ---- Keys

LRESULT Win32Memo::keyDown(WPARAM wParam, LPARAM lParam) {
    bool taken = false;
    guarded([&] { taken = editor_.keyPressed(keyOf(wParam), heldModifiers()); });
    return taken ? 0 : callOriginal(WM_KEYDOWN, wParam, lParam);
}

LRESULT Win32Memo::systemKeyDown(WPARAM wParam, LPARAM lParam) {
    bool taken = false;
    guarded([&] {
        const pane::Modifiers held = heldModifiers();
        // WM_SYSKEYDOWN also comes without Alt, for F10 for example, hence the test of held.alt.
        // Asking takesKey first leaves combinations such as Alt+F4 to the system.
        if (held.alt && editor_.takesKey(keyOf(wParam), held)) taken = editor_.keyPressed(keyOf(wParam), held);
    });
    return taken ? 0 : callOriginal(WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT Win32Memo::character(WPARAM wParam) {
    const auto unit = static_cast<char16_t>(wParam);
    // A character past U+FFFF comes in two messages, one for each half.
    if (pane::isHighSurrogate(unit)) {
        highSurrogate_ = unit;
        return 0;
    }
    std::u16string text;
    // U+1F600 comes as D83D, which is kept, and then DE00, which is joined to it and typed as one
    // text. If anything but a low half follows, the kept half is dropped and the new unit is typed
    // alone.
    if (pane::isLowSurrogate(unit) && highSurrogate_) text += highSurrogate_;
    highSurrogate_ = 0;
    text += unit;
    return guarded([&] { editor_.typed(text); });
}

// ---- The mouse

LRESULT Win32Memo::mouseDown(LPARAM lParam, WPARAM keys) {
    if (GetFocus() != handle()) SetFocus(handle());
    // With the mouse captured, moves and the release still arrive once the pointer has left the
    // window. The coordinates are then negative to the left or above, which GET_X_LPARAM and
    // GET_Y_LPARAM preserve.
    SetCapture(handle());
    dragPoint_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return guarded([&] { editor_.mousePressed(dragPoint_.x, dragPoint_.y, (keys & MK_SHIFT) != 0); });
}

LRESULT Win32Memo::mouseMoved(LPARAM lParam) {
    if (!editor_.dragging() || GetCapture() != handle()) return 0;
    dragPoint_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    guarded([this] { editor_.mouseDragged(dragPoint_.x, dragPoint_.y); });
    // Held outside, the drag goes on scrolling by itself.
    RECT client{};
    GetClientRect(handle(), &client);
    // Setting a timer that is already running restarts it, so the 50 ms count from the last move
    // outside. Coming back inside stops the scrolling.
    if (PtInRect(&client, dragPoint_)) KillTimer(handle(), kDragTimer);
    else SetTimer(handle(), kDragTimer, kDragScrollInterval, nullptr);
    return 0;
}

LRESULT Win32Memo::mouseUp() {
    editor_.mouseReleased();
    KillTimer(handle(), kDragTimer);
    if (GetCapture() == handle()) ReleaseCapture();
    return 0;
}

LRESULT Win32Memo::doubleClicked(LPARAM lParam) {
    return guarded([&] { editor_.doubleClicked(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); });
}

// A piece shorter than the messages the loop hands out at a time
// (MessageLoop.h), so that the window goes on painting and answering the
// system between pieces. The next piece comes at once, as a message of its
// own, while nothing waits to be painted; else from the timer, once the
// painting has had its turn (posted messages come before it).
LRESULT Win32Memo::layOutPiece() {
    bool laidOut = false;
    const LRESULT result = guardedShowing([&] {
        editor_.layOutMore(std::chrono::milliseconds(4));
        // Reached only if layOutMore did not throw, so a failing piece does not post the next one
        // at once.
        laidOut = true;
    });
    if (!editor_.layingOut()) {
        if (layoutTimerOn_) KillTimer(handle(), kLayoutTimer);
        layoutTimerOn_ = false;
    } else if (laidOut && !layoutPosted_ && !(HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT)) {
        // The flag keeps a second message from being queued while one is on its way. If posting
        // fails it stays false, and a later call may try again.
        layoutPosted_ = PostMessageW(handle(), kLayOutMessage, 0, 0) != FALSE;
    }
    return result;
}

LRESULT Win32Memo::timerFired(WPARAM timer) {
    if (timer == kLayoutTimer) return layOutPiece();
    if (timer != kDragTimer) return 0;
    // focusLost ends a drag without stopping this timer, so a tick that finds no drag stops it
    // here.
    if (!editor_.dragging()) {
        KillTimer(handle(), kDragTimer);
        return 0;
    }
    // A mouse held still sends no moves, so the last point is handed over again to make the core
    // scroll further.
    return guarded([this] { editor_.mouseDragged(dragPoint_.x, dragPoint_.y); });
}

// ---- Wheel and scroll bars

LRESULT Win32Memo::wheelTurned(WPARAM wParam, bool sideways) {
    int& remainder = sideways ? sidewaysRemainder_ : wheelRemainder_;
    remainder += GET_WHEEL_DELTA_WPARAM(wParam);
    // Fine-grained wheels send less than WHEEL_DELTA (120) at a time. Three turns of 50 add up to
    // 150, which gives one step and leaves 30. Division rounds towards zero, so -150 likewise
    // gives -1 and leaves -30.
    const int steps = remainder / WHEEL_DELTA;
    remainder -= steps * WHEEL_DELTA;
    if (steps == 0) return 0;
    return guarded([&] {
        if (sideways) {
            editor_.scrollPixels(std::int64_t{steps} * 3 * metrics_.averageWidth());
            return;
        }
        // Three lines stand if the system's setting can't be read. A setting of WHEEL_PAGESCROLL
        // means a whole page per step, so the rows in view are used instead.
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const auto rows = lines == WHEEL_PAGESCROLL ? editor_.visibleRows() : std::size_t{lines};
        // A positive delta is a turn away from the user, which moves up, hence the minus: one step
        // at 3 lines scrolls by -3 rows. The row count is made signed first, as an unsigned
        // product would wrap.
        editor_.scrollRows(-std::int64_t{steps} * static_cast<std::int64_t>(rows));
    });
}

LRESULT Win32Memo::scrolled(WPARAM wParam, bool vertical) {
    return guarded([&] {
        const pane::ScrollBar bar = vertical ? editor_.verticalBar() : editor_.horizontalBar();
        // Wider than int, so that adding a page near the maximum can't overflow before the clamp
        // below. The horizontal bar's codes have the same values as the vertical ones used in the
        // cases.
        long long value = bar.value;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: value -= bar.step; break;
        case SB_LINEDOWN: value += bar.step; break;
        case SB_PAGEUP: value -= bar.page; break;
        case SB_PAGEDOWN: value += bar.page; break;
        case SB_TOP: value = 0; break;
        case SB_BOTTOM: value = bar.maximum; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message itself carries just 16 bits of the thumb's position. GetScrollInfo gives
            // all 32, which texts of more than 65535 rows or pixels need.
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(handle(), vertical ? SB_VERT : SB_HORZ, &info);
            value = info.nTrackPos;
            break;
        }
        default: return;
        }
        const auto target = static_cast<int>(std::clamp<long long>(value, 0, bar.maximum));
        if (vertical) editor_.scrollVerticallyTo(target);
        else editor_.scrollHorizontallyTo(target);
    });
}

// ---- Context menu and cursor

LRESULT Win32Memo::contextMenu(LPARAM lParam) {
    return guarded([&] {
        if (GetFocus() != handle()) SetFocus(handle());
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The mouse's point is already in screen coordinates, but the caret's is in the window's
        // and has to be converted for TrackPopupMenu.
        if (lParam == -1) {  // from the keyboard: at the caret
            const pane::Rect caret = editor_.caretRect();
            at = {caret.left, caret.top + caret.height};
            ClientToScreen(handle(), &at);
        }
        const HMENU menu = CreatePopupMenu();
        if (!menu) return;
        for (const pane::MenuItem& item : editor_.contextMenu()) {
            if (item.separatorBefore) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            // Identifiers are the command plus one, because TrackPopupMenu returns 0 when nothing
            // is chosen. A command of value 0 would otherwise look like a cancelled menu; the one
            // is taken off again before perform.
            AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED) | (item.checked ? MF_CHECKED : 0),
                        static_cast<UINT_PTR>(item.command) + 1, widen(item.label).c_str());
        }
        const auto chosen = static_cast<UINT_PTR>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, handle(), nullptr));
        DestroyMenu(menu);
        if (chosen) editor_.perform(static_cast<pane::Command>(chosen - 1));
    });
}

LRESULT Win32Memo::cursorAsked(WPARAM wParam, LPARAM lParam) {
    // Over the scroll bars and borders the system picks the cursor. Within the text, returning
    // TRUE keeps it from being set again.
    if (LOWORD(lParam) != HTCLIENT) return callOriginal(WM_SETCURSOR, wParam, lParam);
    SetCursor(LoadCursorW(nullptr, arrowCursor_ ? IDC_ARROW : IDC_IBEAM));
    return TRUE;
}

// ---- Focus and caret

LRESULT Win32Memo::focusGained(WPARAM wParam, LPARAM lParam) {
    // A new caret starts hidden, so it is placed before it is shown. If none can be made,
    // hasCaret_ stays false and focusLost has nothing to destroy.
    if (CreateCaret(handle(), nullptr, 1, editor_.rowHeight())) {
        hasCaret_ = true;
        placeCaret();
        ShowCaret(handle());
    }
    return Win32Control::handleMessage(WM_SETFOCUS, wParam, lParam);
}

LRESULT Win32Memo::focusLost(WPARAM wParam, LPARAM lParam) {
    if (hasCaret_) {
        hasCaret_ = false;
        DestroyCaret();
    }
    editor_.mouseReleased();
    return callOriginal(WM_KILLFOCUS, wParam, lParam);
}

// ---- Input method

LRESULT Win32Memo::imeContextSet(WPARAM wParam, LPARAM lParam) {
    // The pane shows the composition itself, in its text.
    return callOriginal(WM_IME_SETCONTEXT, wParam, lParam & ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW));
}

LRESULT Win32Memo::composing(LPARAM lParam) {
    const HIMC context = ImmGetContext(handle());
    if (!context) return 0;
    guarded([&] {
        // One message can bring both finished text and the start of the next composition, so the
        // finished text is typed first. When it brings only finished text, the composition shown
        // so far is cleared instead.
        if (lParam & GCS_RESULTSTR) editor_.typed(viewOf(compositionString(context, GCS_RESULTSTR)));
        if (lParam & GCS_COMPSTR) {
            const std::wstring text = compositionString(context, GCS_COMPSTR);
            const LONG cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
            // A negative cursor position is an error, and the cursor then goes to the
            // composition's end.
            editor_.setComposition(viewOf(text), cursor < 0 ? text.size() : static_cast<std::size_t>(cursor));
        } else if (lParam & GCS_RESULTSTR) {
            editor_.setComposition(u"", 0);
        }
    });
    ImmReleaseContext(handle(), context);
    // Done after the text has changed, so that the input method's windows follow the caret's new
    // place.
    placeCompositionWindow();
    return 0;
}

LRESULT Win32Memo::compositionEnded() {
    return guarded([this] { editor_.setComposition(u"", 0); });
}

void Win32Memo::placeCompositionWindow() {
    const HIMC context = ImmGetContext(handle());
    if (!context) return;
    try {
        const pane::Rect caret = editor_.caretRect();
        COMPOSITIONFORM composition{};
        composition.dwStyle = CFS_POINT;
        composition.ptCurrentPos = {caret.left, caret.top};
        ImmSetCompositionWindow(context, &composition);
        CANDIDATEFORM candidates{};
        candidates.dwStyle = CFS_CANDIDATEPOS;
        // The candidate list starts at the caret's lower edge, so that it does not cover the row
        // being typed in.
        candidates.ptCurrentPos = {caret.left, caret.top + caret.height};
        ImmSetCandidateWindow(context, &candidates);
    } catch (...) {
        // Where the input method's window goes is not worth a failure.
    }
    ImmReleaseContext(handle(), context);
}

}  // namespace toolkit::win32
