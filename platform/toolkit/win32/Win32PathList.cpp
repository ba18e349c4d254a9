/*
 * Shows the open suggestions in a popup window and turns clicks, the wheel and the scroll bar into
 * calls on the suggestions object it shares with its owner. That object holds the top row, the
 * page and the chosen row; what is kept here is the font, the row height and what the system was
 * last told, so that costly calls can be skipped. refresh() comes first: it makes the window on
 * first need, measures a row, sets the page and then places the window. Scrolling afterwards
 * changes the top row, updates the bar and leaves the drawing to the next WM_PAINT.
 */
#include "Win32PathList.h"

#include <windowsx.h>

#include <algorithm>

#include "Dpi.h"
#include "PathListAccessible.h"
#include "WideText.h"
#include "WindowCall.h"
#include "platform/errors/Exception.h"

namespace toolkit::win32 {

namespace {

constexpr const wchar_t* kListClass = L"RovnemerPathList";
constexpr std::size_t kRowsShown = 8;
constexpr int kWheelRows = 3;

ATOM listClass(WNDPROC procedure) {
    // Registered once per process, with the procedure of the first call; a failure is remembered
    // as 0, so later calls throw too.
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DROPSHADOW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class brush names a system colour by its index plus one.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kListClass;
        return RegisterClassExW(&windowClass);
    }();
    if (!atom) throw Exception("cannot register the window class of the path list");
    return atom;
}

}  // namespace

// Makes no window yet: that waits for the first refresh() with open suggestions. `suggestions` is
// held by reference and must outlive the list.
Win32PathList::Win32PathList(HWND box, PathSuggestions& suggestions, std::function<void(std::size_t)> clicked,
                             std::function<void(std::size_t)> selected)
    : box_(box), suggestions_(suggestions), clicked_(std::move(clicked)), selected_(std::move(selected)) {}

Win32PathList::~Win32PathList() {
    if (!accessible_) return;
    // Readers that still hold the object hear that the list is gone.
    accessible_->disconnect();
    // Cuts off clients in other processes before the list gives up its own reference. The window
    // still exists here, as owner_ is destroyed only after this body.
    CoDisconnectObject(accessible_, 0);
    accessible_->Release();
}

void Win32PathList::make() {
    const ATOM atom = listClass(&windowProcedure);
    // Owned by the box's window, above which it always shows.
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MAKEINTATOM(atom), L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                        GetAncestor(box_, GA_ROOT), nullptr, GetModuleHandleW(nullptr), this);
    if (!window) throw Exception("cannot create the path list");
    // window_ was already set by WM_NCCREATE inside CreateWindowExW; owner_ adds only the
    // destruction.
    owner_.reset(window);
}

void Win32PathList::refresh() {
    if (!suggestions_.isOpen()) {
        // Hidden, not destroyed: the next refresh() uses the same window again.
        if (window_ && IsWindowVisible(window_)) ShowWindow(window_, SW_HIDE);
        return;
    }
    if (!window_) make();
    font_ = reinterpret_cast<HFONT>(SendMessageW(box_, WM_GETFONT, 0, 0));
    {
        // Text is measured with the font selected in the device context, so the box's font goes in
        // first and the previous object goes back before the release.
        const HDC dc = GetDC(window_);
        const HGDIOBJ previous = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(window_, dc);
        rowHeight_ = metrics.tmHeight + scaled(2, dpiOf(box_));
    }
    // 3 suggestions give 3 rows, 50 give 8. The page must be set before the calls below, since
    // showScrollBar() and paint() read it back.
    const std::size_t rows = std::min(suggestions_.size(), kRowsShown);
    suggestions_.setPage(rows);
    place(rows);
    showScrollBar();
    InvalidateRect(window_, nullptr, TRUE);
}

// Under the box, as wide as it, with the scroll bar when not all rows fit.
// Moving a window and changing its frame cost the system more than the
// rest of a key: only what changed, in one step.
void Win32PathList::place(std::size_t rows) {
    const bool scrolls = suggestions_.size() > rows;
    const auto style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    // The window's present style is compared with the wanted one, so the frame is touched only
    // when the list starts or stops needing a scroll bar.
    const bool frameChanges = ((style & WS_VSCROLL) != 0) != scrolls;
    if (frameChanges)
        SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(scrolls ? style | WS_VSCROLL : style & ~WS_VSCROLL));
    RECT shown{};
    GetWindowRect(box_, &shown);
    RECT outer{0, 0, 0, static_cast<LONG>(rows) * rowHeight_};
    // Grows the client height by the borders, which makes outer.top negative: two rows of 18 with
    // borders of 1 go from -1 to 37, a height of 38.
    AdjustWindowRectEx(&outer, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    const RECT place{shown.left, shown.bottom, shown.right, shown.bottom + outer.bottom - outer.top};
    // Hiding leaves placed_ as it was, so an equal place alone does not mean that the list is on
    // the screen.
    if (!frameChanges && IsWindowVisible(window_) && EqualRect(&place, &placed_)) return;
    placed_ = place;
    // The system takes up a changed scroll bar style only with SWP_FRAMECHANGED; SWP_NOACTIVATE
    // leaves the activation with the box's window.
    SetWindowPos(window_, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | (frameChanges ? SWP_FRAMECHANGED : 0));
    // Forgets the last bar settings, so that showScrollBar() sends them again after a move or a
    // change of frame.
    scrolled_ = {};
}

// The scroll bar's place in the list, drawn with the frame when it is next
// painted.
void Win32PathList::showScrollBar() {
    if (suggestions_.size() <= suggestions_.page()) return;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes its last value: 20 suggestions with a page of 8 run from 0 to 19, and the
    // system stops the thumb at 12.
    bar.nMax = static_cast<int>(suggestions_.size()) - 1;
    bar.nPage = static_cast<UINT>(suggestions_.page());
    bar.nPos = static_cast<int>(suggestions_.top());
    if (bar.nMax == scrolled_.nMax && bar.nPage == scrolled_.nPage && bar.nPos == scrolled_.nPos) return;
    scrolled_ = bar;
    SetScrollInfo(window_, SB_VERT, &bar, FALSE);
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

bool Win32PathList::wheel(int delta) {
    if (!window_ || !IsWindowVisible(window_) || !suggestions_.isOpen()) return false;
    // A positive delta turns away from the user and lowers the top row: from row 10, a delta of
    // 120 gives 10 - 3 = 7. The sum is signed because from row 1 it gives -2, which becomes 0
    // before the cast to an unsigned type.
    const long long rows = static_cast<long long>(suggestions_.top()) - delta * kWheelRows / WHEEL_DELTA;
    suggestions_.scrollTo(static_cast<std::size_t>(std::max(rows, 0LL)));
    showScrollBar();
    InvalidateRect(window_, nullptr, TRUE);
    return true;
}

LRESULT CALLBACK Win32PathList::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the `this` given to CreateWindowExW. window_ has to be set
    // here, as handleMessage() uses it while the creation is still going on.
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Win32PathList*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* list = reinterpret_cast<Win32PathList*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE have no list yet. At WM_NCDESTROY the pointer is cleared, so
    // nothing later reaches the list through this window.
    if (!list || message == WM_NCDESTROY) {
        if (list) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return list->handleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing crosses the system's frames.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT Win32PathList::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Keeps the activation where it is and still lets the click come through as WM_LBUTTONDOWN.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: paint(); return 0;
    case WM_VSCROLL: scrolled(LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: wheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_LBUTTONDOWN:
        if (const auto row = rowAtClient(GET_Y_LPARAM(lParam))) clicked_(*row);
        return 0;
    case WM_GETOBJECT: return accessibleObject(wParam, lParam);
    // A question from another thread, sent by sendToWindow(), runs here on the window's thread.
    case kWindowCallMessage: return runSentCall(lParam);
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Readers ask for the object of the list's client area; every other
// object, UI Automation's element among them, is the system's (which reads
// the list through this object).
LRESULT Win32PathList::accessibleObject(WPARAM wParam, LPARAM lParam) {
    // Object ids are negative 32-bit numbers, and the upper half of a 64-bit lParam need not
    // match, so only the lower 32 bits are compared.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return DefWindowProcW(window_, WM_GETOBJECT, wParam, lParam);
    // Made once and kept for later requests; the destructor gives up this reference.
    if (!accessible_) accessible_ = new PathListAccessible(*this);
    return LresultFromObject(IID_IAccessible, wParam, accessible_);
}

// The events of the system's lists, of the list's client area and its rows
// by their ids. The box's own focus event hands the reader back to it.
void Win32PathList::tell(const SuggestionNews& news) {
    if (!window_) return;  // never shown: nothing to tell
    const auto notify = [this](DWORD event, LONG child) { NotifyWinEvent(event, window_, OBJID_CLIENT, child); };
    if (news.shown) notify(EVENT_OBJECT_SHOW, CHILDID_SELF);
    if (news.rowsChanged) notify(EVENT_OBJECT_REORDER, CHILDID_SELF);
    if (news.unchosen) notify(EVENT_OBJECT_SELECTIONREMOVE, PathListAccessible::childOf(*news.unchosen));
    // The keyboard focus stays in the box, so the focus event for the row is what leads a reader
    // to it.
    if (news.chosen) {
        notify(EVENT_OBJECT_SELECTION, PathListAccessible::childOf(*news.chosen));
        notify(EVENT_OBJECT_FOCUS, PathListAccessible::childOf(*news.chosen));
    }
    // Without the focus check, a reader would be sent to the box while the user is in another
    // control.
    if (news.backToBox && GetFocus() == box_) NotifyWinEvent(EVENT_OBJECT_FOCUS, box_, OBJID_CLIENT, CHILDID_SELF);
    if (news.hidden) notify(EVENT_OBJECT_HIDE, CHILDID_SELF);
}

std::wstring Win32PathList::rowText(std::size_t row) const { return widen(suggestions_.row(row)); }

RECT Win32PathList::rowOnScreen(std::size_t row) const {
    RECT client{};
    GetClientRect(window_, &client);
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    // Signed arithmetic, since a row above the view lies at a negative distance: with top row 5
    // and a height of 18, row 7 is 36 below the origin and row 3 is 36 above it.
    const auto top = origin.y + (static_cast<LONG>(row) - static_cast<LONG>(suggestions_.top())) * rowHeight_;
    return {origin.x, top, origin.x + client.right, top + rowHeight_};
}

std::optional<std::size_t> Win32PathList::rowAt(POINT onScreen) const {
    RECT client{};
    GetClientRect(window_, &client);
    ScreenToClient(window_, &onScreen);
    // The client area leaves out the border and the scroll bar, so points on those have no row.
    if (!PtInRect(&client, onScreen)) return std::nullopt;
    return rowAtClient(onScreen.y);
}

std::optional<std::size_t> Win32PathList::rowAtClient(int y) const {
    // Division rounds towards zero, so a y of -5 would otherwise count as the top row.
    if (y < 0) return std::nullopt;
    // With top row 5 and a height of 18, a y of 40 gives 5 + 2 = 7.
    const std::size_t row = suggestions_.top() + static_cast<std::size_t>(y / rowHeight_);
    if (row >= suggestions_.size()) return std::nullopt;
    return row;
}

void Win32PathList::scrolled(WORD how) {
    const std::size_t top = suggestions_.top();
    const std::size_t page = suggestions_.page();
    switch (how) {
    // The row numbers are unsigned: 0 - 1 would wrap to a huge row, hence the test here and for
    // SB_PAGEUP.
    case SB_LINEUP: suggestions_.scrollTo(top > 0 ? top - 1 : 0); break;
    case SB_LINEDOWN: suggestions_.scrollTo(top + 1); break;
    case SB_PAGEUP: suggestions_.scrollTo(top > page ? top - page : 0); break;
    case SB_PAGEDOWN: suggestions_.scrollTo(top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        // The message itself carries only 16 bits of the thumb's position; SIF_TRACKPOS reads all
        // 32 while it is dragged.
        bar.fMask = SIF_TRACKPOS;
        GetScrollInfo(window_, SB_VERT, &bar);
        suggestions_.scrollTo(static_cast<std::size_t>(std::max(bar.nTrackPos, 0)));
        break;
    }
    default: return;
    }
    showScrollBar();
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32PathList::paint() {
    PAINTSTRUCT painting{};
    const HDC dc = BeginPaint(window_, &painting);
    RECT client{};
    GetClientRect(window_, &client);
    const HGDIOBJ previous = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    const int padding = scaled(3, dpiOf(window_));
    // The last page may be short of rows, so the loop also stops at the number of suggestions.
    const std::size_t end = std::min(suggestions_.size(), suggestions_.top() + suggestions_.page());
    for (std::size_t row = suggestions_.top(); row < end; ++row) {
        const int top = static_cast<int>(row - suggestions_.top()) * rowHeight_;
        RECT place{0, top, client.right, top + rowHeight_};
        const bool chosen = suggestions_.chosen() == row;
        FillRect(dc, &place, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        place.left += padding;
        const std::wstring text = rowText(row);
        // DT_NOPREFIX shows an ampersand in a path as it is instead of underlining the next
        // letter.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The font belongs to the box, so it is taken out of the device context and not deleted.
    SelectObject(dc, previous);
    EndPaint(window_, &painting);
}

}  // namespace toolkit::win32
