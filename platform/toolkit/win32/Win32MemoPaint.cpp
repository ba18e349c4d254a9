// The Windows text pane's painting and font: the rows the core hands over,
// drawn with GDI into an off-screen bitmap, each character at the place the
// core laid it out at.

#include <vector>

#include "Win32Memo.h"
#include "platform/toolkit/text/pane/Tint.h"

namespace toolkit::win32 {

namespace {

// Draws what the core hands over in the system's colours; a disabled pane's
// text is greyed, as the system's own text controls show it.
// The system's highlight faded into `base` as far as `text` reads on it.
COLORREF markTintOn(COLORREF base, COLORREF text) {
    const auto rgb = [](COLORREF colour) { return pane::Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)}; };
    const pane::Rgb tint = pane::markTint(rgb(base), rgb(GetSysColor(COLOR_HIGHLIGHT)), rgb(text));
    return RGB(tint.red, tint.green, tint.blue);
}

class GdiPainter final : public pane::PaintSink {
public:
    GdiPainter(HDC dc, int ascent, bool enabled)
        : dc_(dc),
          ascent_(ascent),
          textColour_(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)),
          tint_(CreateSolidBrush(markTintOn(GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE), textColour_))) {}
    ~GdiPainter() {
        if (tint_) DeleteObject(tint_);
    }
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    void fillMark(pane::Rect area) override {
        const RECT rect{area.left, area.top, area.left + area.width, area.top + area.height};
        FillRect(dc_, &rect, tint_ ? tint_ : GetSysColorBrush(COLOR_HIGHLIGHT));
    }

    void fillSelection(pane::Rect area) override {
        const RECT rect{area.left, area.top, area.left + area.width, area.top + area.height};
        FillRect(dc_, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    }

    void drawText(pane::Fixed x, int baseline, std::u16string_view text, const std::vector<pane::Fixed>& advances,
                  pane::Role role) override {
        SetTextColor(dc_, role == pane::Role::Selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour_);
        // Whole pixels from the exact places, so that no error adds up along the run.
        spacing_.resize(text.size());
        pane::Fixed at = x;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const pane::Fixed next = at + advances[i];
            spacing_[i] = static_cast<INT>(pane::floorPixels(next) - pane::floorPixels(at));
            at = next;
        }
        const auto left = static_cast<int>(pane::floorPixels(x));
        ExtTextOutW(dc_, left, baseline - ascent_, 0, nullptr, reinterpret_cast<const wchar_t*>(text.data()),
                    static_cast<UINT>(text.size()), spacing_.data());
        if (role == pane::Role::Composition) {
            MoveToEx(dc_, left, baseline + 1, nullptr);
            LineTo(dc_, static_cast<int>(pane::floorPixels(at)), baseline + 1);
        }
    }

    void drawCaret(pane::Rect) override {}  // the system's caret shows it

private:
    HDC dc_;
    int ascent_;
    COLORREF textColour_;
    HBRUSH tint_;  // ours; null where none could be made
    std::vector<INT> spacing_;
};

// An off-screen bitmap for one paint, drawn on in the window's coordinates.
class OffScreen {
public:
    OffScreen(HDC screen, const RECT& area)
        : screen_(screen),
          area_(area),
          dc_(CreateCompatibleDC(screen)),
          bitmap_(CreateCompatibleBitmap(screen, area.right - area.left, area.bottom - area.top)) {
        if (!dc_ || !bitmap_) return;
        previous_ = SelectObject(dc_, bitmap_);
        SetViewportOrgEx(dc_, -area.left, -area.top, nullptr);
    }
    ~OffScreen() {
        if (previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;

    // Where to draw: the bitmap, or the screen itself when there is none.
    HDC dc() const { return previous_ ? dc_ : screen_; }
    void show() const {
        if (previous_)
            BitBlt(screen_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, dc_, area_.left,
                   area_.top, SRCCOPY);
    }

private:
    HDC screen_;
    RECT area_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_ = nullptr;
};

// Ends the paint whatever happens in it, so that the window is not asked
// to paint again and again.
struct PaintScope {
    explicit PaintScope(HWND window) : window(window) { dc = BeginPaint(window, &paint); }
    ~PaintScope() { EndPaint(window, &paint); }
    HWND window;
    PAINTSTRUCT paint{};
    HDC dc;
};

}  // namespace

COLORREF Win32Memo::markTint() const { return markTintOn(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)); }

void Win32Memo::Metrics::reset(HFONT font) {
    font_ = font;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    if (!GetCharWidth32W(dc, 0, 0x4FF, table_))
        for (int& width : table_) width = 0;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    averageWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
    rowHeight_ = std::max<int>(1, metrics.tmHeight);
    ascent_ = metrics.tmAscent;
    SelectObject(dc, previous);
    DeleteDC(dc);
}

double Win32Memo::Metrics::advance(char32_t code) {
    if (code < 0x500) return table_[code];
    wchar_t units[2];
    int count = 1;
    if (code < 0x10000) {
        units[0] = static_cast<wchar_t>(code);
    } else {
        units[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        count = 2;
    }
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32W(dc, units, count, &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

LRESULT Win32Memo::fontSet(WPARAM wParam, LPARAM lParam) {
    const auto font = reinterpret_cast<HFONT>(wParam);
    font_ = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    guardedShowing([this] {
        metrics_.reset(font_);
        editor_.setFont(metrics_);
    });
    if (hasCaret_) {  // of the new row height
        DestroyCaret();
        CreateCaret(handle(), nullptr, 1, editor_.rowHeight());
        placeCaret();
        ShowCaret(handle());
    }
    if (LOWORD(lParam)) InvalidateRect(handle(), nullptr, FALSE);
    return 0;
}

LRESULT Win32Memo::painted() {
    const PaintScope paint(handle());
    const RECT& area = paint.paint.rcPaint;
    if (area.right <= area.left || area.bottom <= area.top) return 0;
    const OffScreen offScreen(paint.dc, area);
    const HDC dc = offScreen.dc();
    const bool enabled = IsWindowEnabled(handle()) != 0;
    FillRect(dc, &area, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    const HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    guardedShowing([&] {
        GdiPainter painter(dc, metrics_.ascent(), enabled);
        editor_.paint(painter, area.top, area.bottom, false);
    });
    SelectObject(dc, previousPen);
    SelectObject(dc, previousFont);
    offScreen.show();
    return 0;
}

}  // namespace toolkit::win32
