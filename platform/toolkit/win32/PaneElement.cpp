/*
 * Presents a memo's editor to UI Automation through the text and value patterns. Requests for
 * selection, visible rows, a point or the whole document become spans of editor positions, which
 * giveRange() wraps in PaneTextRange objects; text() turns a span into characters with line
 * breaks. Most of the provider methods check and clear the out pointer, then do their work inside
 * answer(), whose result they return.
 */
#include "PaneElement.h"

#include <new>

#include "PaneTextRange.h"
#include "Win32Memo.h"

namespace toolkit::win32 {

namespace {

constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);  // UIA_E_INVALIDOPERATION
constexpr std::u16string_view kBreak = u"\r\n";

}  // namespace

PaneElement::PaneElement(Win32Memo& memo) : AutomationElement(memo), memo_(&memo) {}

// Follows memo_ without a check, so it may be called only while the memo exists.
pane::Editor& PaneElement::editor() const { return memo_->editor(); }

std::u16string PaneElement::text(const pane::Span& span, int most) const {
    pane::Document& document = editor().document();
    const pane::Position from = document.clamp(span.start);
    // A span whose end lies before its start is treated as empty at its start.
    const pane::Position to = std::max(from, document.clamp(span.end));
    // A negative `most` means no limit; 0 gives an empty text without entering the loop.
    const auto limit = most < 0 ? std::u16string::npos : static_cast<std::size_t>(most);
    std::u16string text;
    for (std::size_t line = from.line; line <= to.line && text.size() < limit; ++line) {
        if (line > from.line) text += kBreak;
        const std::size_t begin = line == from.line ? from.column : 0;
        const std::size_t end = line == to.line ? to.column : pane::kLineEnd;
        text += document.text(line, begin, end == pane::kLineEnd ? document.columns(line) : end);
    }
    // Whole lines are added before the limit is tested, so the text may overshoot. For the lines
    // "abc" and "def" with `most` 4, the loop builds eight characters with the break and this cuts
    // them to "abc" and the carriage return.
    if (text.size() > limit) text.resize(limit);
    return text;
}

POINT PaneElement::onScreen(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(window(), &point);
    return point;
}

// The new range is handed over with its first reference, which the caller must release.
HRESULT PaneElement::giveRange(const pane::Span& span, automation::ITextRangeProvider** range) {
    if (!range) return E_POINTER;
    *range = new PaneTextRange(*this, span);
    return S_OK;
}

HRESULT PaneElement::giveRanges(const std::vector<pane::Span>& spans, SAFEARRAY** ranges) {
    *ranges = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(spans.size()));
    if (!*ranges) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(spans.size()); ++i) {
        automation::ITextRangeProvider* range = nullptr;
        giveRange(spans[static_cast<std::size_t>(i)], &range);
        const HRESULT put = SafeArrayPutElement(*ranges, &i, range);  // takes its own reference
        // The array now holds its own reference, so the one from giveRange() is dropped, whether
        // or not the put succeeded.
        range->Release();
        if (FAILED(put)) {
            // Destroying the array also releases the ranges already put into it; the null keeps
            // the caller from using it.
            SafeArrayDestroy(*ranges);
            *ranges = nullptr;
            return put;
        }
    }
    return S_OK;
}

// Each cast picks the base that matches the id, as the interfaces lie at different addresses
// within the object. No reference is added here.
void* PaneElement::kindInterface(REFIID id) {
    if (id == automation::kTextProviderId) return static_cast<automation::ITextProvider*>(this);
    if (id == automation::kValueProviderId) return static_cast<automation::IValueProvider*>(this);
    return nullptr;
}

CONTROLTYPEID PaneElement::controlType() const {
    // Asked of the editor each time, so the type follows a change of the read-only setting.
    return editor().readOnly() ? automation::kDocumentControl : automation::kEditControl;
}

IUnknown* PaneElement::pattern(PATTERNID pattern) {
    // Both interfaces derive from IUnknown, so the cast also settles which of those bases is
    // returned.
    if (pattern == UIA_TextPatternId) return static_cast<automation::ITextProvider*>(this);
    if (pattern == UIA_ValuePatternId) return static_cast<automation::IValueProvider*>(this);
    return nullptr;
}

// ---- The text pattern

HRESULT PaneElement::GetSelection(SAFEARRAY** ranges) {
    if (!ranges) return E_POINTER;
    *ranges = nullptr;
    // Without a selection, the caret's place.
    return answer([&] { return giveRanges({{editor().selectionStart(), editor().selectionEnd()}}, ranges); });
}

HRESULT PaneElement::GetVisibleRanges(SAFEARRAY** ranges) {
    if (!ranges) return E_POINTER;
    *ranges = nullptr;
    return answer([&] {
        // One a row: sideways, each may be in view in part only.
        pane::Editor& pane = editor();
        pane::TextUnits rows(pane);
        std::vector<pane::Span> spans;
        const std::size_t first = pane.firstVisibleRow();
        // The last page may be only partly filled: with first row 10, 20 visible rows and 25 rows
        // in all, rows 10 to 24 give 15 ranges.
        const std::size_t last = std::min(first + pane.visibleRows(), pane.rowCount());
        for (std::size_t row = first; row < last; ++row) {
            const pane::RowSpan shown = pane.rowSpan(row);
            const pane::Position start{shown.line, shown.begin};
            spans.push_back({start, rows.unitEnd(start, pane::TextUnit::Line)});
        }
        return giveRanges(spans, ranges);
    });
}

HRESULT PaneElement::RangeFromChild(IRawElementProviderSimple*, automation::ITextRangeProvider** range) {
    if (range) *range = nullptr;
    return E_INVALIDARG;  // the text holds no elements
}

HRESULT PaneElement::RangeFromPoint(automation::UiaPoint point, automation::ITextRangeProvider** range) {
    if (!range) return E_POINTER;
    *range = nullptr;
    return answer([&] {
        // The point comes in screen coordinates with fractions; they are cut to whole pixels
        // before the conversion to the client area.
        POINT inPane{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
        ScreenToClient(window(), &inPane);
        bool atRowEnd = false;
        const pane::Position nearest = editor().positionAt(inPane.x, inPane.y, atRowEnd);
        // Start and end are the same, so the range is empty and marks a place between characters.
        return giveRange({nearest, nearest}, range);
    });
}

HRESULT PaneElement::get_DocumentRange(automation::ITextRangeProvider** range) {
    if (!range) return E_POINTER;
    *range = nullptr;
    // A default position is the start of the document, so this span covers all of it.
    return answer([&] { return giveRange({{}, editor().document().end()}, range); });
}

HRESULT PaneElement::get_SupportedTextSelection(automation::SupportedTextSelection* selection) {
    if (!selection) return E_POINTER;
    *selection = automation::SupportedTextSelection_Single;
    return S_OK;
}

// ---- The value pattern

HRESULT PaneElement::SetValue(LPCWSTR value) {
    return answer([&] {
        // Tested before the enabled state, so a memo that is both read-only and disabled reports
        // the invalid operation.
        if (editor().readOnly()) return kInvalidOperation;
        if (!IsWindowEnabled(window())) return automation::kElementNotEnabled;
        // A null value is passed on as an empty text.
        return memo().setAccessibleValue(value ? value : L"");
    });
}

HRESULT PaneElement::get_Value(BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    // The -1 lifts the length limit, so the whole document is copied at each call.
    return answer([&] { return giveText(text({{}, editor().document().end()}, -1), value); });
}

HRESULT PaneElement::get_IsReadOnly(BOOL* readOnly) {
    if (!readOnly) return E_POINTER;
    return answer([&] {
        *readOnly = editor().readOnly();
        return S_OK;
    });
}

}  // namespace toolkit::win32
