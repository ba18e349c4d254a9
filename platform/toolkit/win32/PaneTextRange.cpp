/*
 * Answers a UI Automation client's questions about one stretch of a text pane, held as a span of
 * two positions. The questions that need the pane go through the element's answer(), and inside it
 * the code reads the editor, the document or the memo afresh, so that a range holds no text of its
 * own. A range that a client hands back passes ours() before its span is read. Searches work on
 * the text as one string and turn the index found back into positions. Methods that return an
 * object or array clear the caller's pointer first, so that a failure leaves null there.
 */
#include "PaneTextRange.h"

#include <algorithm>
#include <optional>

#include "Win32Memo.h"

namespace toolkit::win32 {

namespace {

constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);  // UIA_E_INVALIDOPERATION
// A line end counts as this many units whenever offsets and positions are converted, to agree with
// the "\r\n" in the text that the element gives. With another count, each line end before a match
// would shift the range that FindText returns.
constexpr unsigned kBreakUnits = 2;                                      // "\r\n"

// A unit the pane has no pieces of counts as the next larger one it has.
pane::TextUnit unitOf(automation::TextUnit unit) {
    // Format goes with Word. Page, which has no case of its own, falls to the default and counts
    // as the whole document.
    switch (unit) {
    case automation::TextUnit_Character: return pane::TextUnit::Character;
    case automation::TextUnit_Format:
    case automation::TextUnit_Word: return pane::TextUnit::Word;
    case automation::TextUnit_Line: return pane::TextUnit::Line;
    case automation::TextUnit_Paragraph: return pane::TextUnit::Paragraph;
    default: return pane::TextUnit::Document;
    }
}

bool isEnd(automation::TextPatternRangeEndpoint endpoint) {
    return endpoint == automation::TextPatternRangeEndpoint_End;
}

// The text as a client searches it: for a search that ignores case, in
// capitals (of the same length).
std::u16string searched(std::u16string text, bool ignoreCase) {
    // The capitals are written over the same buffer, unit for unit, so an index found in them is
    // also an index in the text as it stands. Empty text skips the call.
    if (ignoreCase && !text.empty())
        CharUpperBuffW(reinterpret_cast<wchar_t*>(text.data()), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

// The reference taken here lasts until the destructor, so element_ stays valid for the range's
// whole life, even when the client has let go of the element. The range's own count starts at one,
// which belongs to whoever created it.
PaneTextRange::PaneTextRange(PaneElement& element, const pane::Span& span) : element_(element), span_(span) {
    element_.AddRef();
}

PaneTextRange::~PaneTextRange() { element_.Release(); }

HRESULT PaneTextRange::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The private id gives the same ITextRangeProvider pointer as the public ones. ours() depends
    // on this when it casts the pointer back, so both casts must change together.
    if (id == IID_IUnknown || id == automation::kTextRangeProviderId || id == kPaneTextRangeId) {
        *object = static_cast<automation::ITextRangeProvider*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG PaneTextRange::Release() {
    // The count is kept in a local, as the member can't be read once the object is deleted.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

// FindAttribute and GetAttributeValue both take their colours from here, so a client can search
// for a colour that it has read from a range.
COLORREF PaneTextRange::colourOf(bool marked) const {
    return marked ? element_.memo().markTint() : GetSysColor(COLOR_WINDOW);
}

// Asks the range for the private id, which a range of another kind does not know, and then
// compares the elements. A null, a foreign range and a range of another pane all give null, which
// callers turn into E_INVALIDARG: positions in one pane say nothing about another.
PaneTextRange* PaneTextRange::ours(ITextRangeProvider* range) const {
    void* object = nullptr;
    if (!range || FAILED(range->QueryInterface(kPaneTextRangeId, &object))) return nullptr;
    auto* other = static_cast<PaneTextRange*>(static_cast<automation::ITextRangeProvider*>(object));
    other->Release();  // the caller holds it
    return &other->element_ == &element_ ? other : nullptr;
}

HRESULT PaneTextRange::Clone(ITextRangeProvider** clone) {
    if (!clone) return E_POINTER;
    *clone = nullptr;
    return element_.answer([&] { return element_.giveRange(span_, clone); });
}

HRESULT PaneTextRange::Compare(ITextRangeProvider* range, BOOL* same) {
    if (!same) return E_POINTER;
    *same = FALSE;
    return element_.answer([&] {
        const PaneTextRange* other = ours(range);
        if (!other) return E_INVALIDARG;
        // The text may have changed since either span was set, so both are fitted to the document
        // as it is now before they are compared. The stored spans stay as they are.
        pane::Document& document = element_.editor().document();
        *same = document.clamp(span_.start) == document.clamp(other->span_.start) &&
                document.clamp(span_.end) == document.clamp(other->span_.end);
        return S_OK;
    });
}

HRESULT PaneTextRange::CompareEndpoints(automation::TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                        automation::TextPatternRangeEndpoint targetEndpoint, int* order) {
    if (!order) return E_POINTER;
    *order = 0;
    return element_.answer([&] {
        const PaneTextRange* other = ours(target);
        if (!other) return E_INVALIDARG;
        pane::Document& document = element_.editor().document();
        const pane::Position mine = document.clamp(isEnd(endpoint) ? span_.end : span_.start);
        // The two ends are chosen independently, so a client may compare this range's start with
        // the other's end. The order is that of this range against the target: -1 when its end
        // point comes earlier in the text.
        const pane::Position theirs = document.clamp(isEnd(targetEndpoint) ? other->span_.end : other->span_.start);
        *order = mine < theirs ? -1 : mine == theirs ? 0 : 1;
        return S_OK;
    });
}

HRESULT PaneTextRange::ExpandToEnclosingUnit(automation::TextUnit unit) {
    return element_.answer([&] {
        span_ = element_.units().enclosing(span_, unitOf(unit));
        return S_OK;
    });
}

HRESULT PaneTextRange::FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                     ITextRangeProvider** found) {
    if (!found) return E_POINTER;
    *found = nullptr;
    return element_.answer([&] {
        if (attribute == automation::kBackgroundColorAttribute && value.vt == VT_I4) {
            // The first run of that colour, or the last, within the range.
            std::optional<pane::Span> match;
            pane::Editor& editor = element_.editor();
            const pane::Position end = editor.document().clamp(span_.end);
            // Walks the runs of marked and unmarked text from the start of the range to its end,
            // each step beginning where the last run ended. An empty range has no steps and so no
            // match.
            for (pane::Position at = editor.document().clamp(span_.start); at < end;) {
                const pane::Editor::MarkRun run = editor.markRunAt(at);
                // A run that does not reach beyond `at` would keep the loop in place for ever.
                if (run.end <= at) break;
                if (static_cast<LONG>(colourOf(run.marked)) == value.lVal) {
                    // The run may begin before the range or end after it, so it is cut to the part
                    // inside.
                    match = pane::Span{std::max(run.begin, at), std::min(run.end, end)};
                    // Searching forward, the first match is enough. Searching backward, the walk
                    // goes on and each later match replaces the one before, which leaves the last.
                    if (!backward) break;
                }
                at = run.end;
            }
            // No match is a success with a null range, not an error.
            return match ? element_.giveRange(*match, found) : S_OK;
        }
        // The text is read-only, or not, all through.
        const bool readOnly = element_.editor().readOnly();
        // Since the whole range shares the one answer, a match is the entire span, whichever the
        // direction.
        if (attribute == automation::kIsReadOnlyAttribute && value.vt == VT_BOOL &&
            (value.boolVal != VARIANT_FALSE) == readOnly)
            return element_.giveRange(span_, found);
        return S_OK;
    });
}

HRESULT PaneTextRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** found) {
    if (!found) return E_POINTER;
    *found = nullptr;
    return element_.answer([&] {
        // A BSTR carries its own length, so nulls inside it are kept. A null BSTR counts as empty
        // text.
        const std::u16string wanted = searched(
            std::u16string(reinterpret_cast<const char16_t*>(text ? text : L""), text ? SysStringLen(text) : 0),
            ignoreCase);
        // An empty string would be found at once anywhere, so it is refused.
        if (wanted.empty()) return E_INVALIDARG;
        // -1 asks for the whole text of the span, without a limit.
        const std::u16string inRange = searched(element_.text(span_, -1), ignoreCase);
        const std::size_t at = backward ? inRange.rfind(wanted) : inRange.find(wanted);
        if (at == std::u16string::npos) return S_OK;
        pane::Document& document = element_.editor().document();
        // The index counts from the start of the range, so the range's own offset is added. In
        // "ab\r\ncd", searched from offset 0, "cd" is found at 4: two letters and two units of
        // line end. The match runs from offset 4 to 6, which is the whole second line.
        const std::uint64_t start = document.offsetOf(document.clamp(span_.start), kBreakUnits) + at;
        return element_.giveRange(
            {document.positionAt(start, kBreakUnits), document.positionAt(start + wanted.size(), kBreakUnits)}, found);
    });
}

HRESULT PaneTextRange::GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* value) {
    if (!value) return E_POINTER;
    // Leaves the value empty, so that the caller can clear it even when the question fails.
    VariantInit(value);
    return element_.answer([&] {
        switch (attribute) {
        case automation::kIsReadOnlyAttribute:
            value->vt = VT_BOOL;
            value->boolVal = element_.editor().readOnly() ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        case automation::kBackgroundColorAttribute:
        case automation::kAnnotationTypesAttribute: {
            // Marked text, where the paired panes' lines differ: on the
            // marks' colour, and a change.
            const std::optional<bool> marked = element_.editor().markedThrough(span_.start, span_.end);
            // No single answer holds when only a part of the range is marked; the client is told
            // that the values are mixed.
            if (!marked) return automation::mixed(value);
            if (attribute == automation::kBackgroundColorAttribute) {
                value->vt = VT_I4;
                value->lVal = static_cast<LONG>(colourOf(*marked));
                return S_OK;
            }
            // Unmarked text gets an array with no entries, which says that there are no
            // annotations, rather than no array at all.
            SAFEARRAY* types = SafeArrayCreateVector(VT_I4, 0, *marked ? 1 : 0);
            if (!types) return E_OUTOFMEMORY;
            if (*marked) {
                LONG index = 0;
                LONG type = automation::kTrackChangesAnnotation;
                SafeArrayPutElement(types, &index, &type);
            }
            value->vt = VT_ARRAY | VT_I4;
            value->parray = types;
            return S_OK;
        }
        default: return automation::notSupported(value);
        }
    });
}

HRESULT PaneTextRange::GetBoundingRectangles(SAFEARRAY** rectangles) {
    if (!rectangles) return E_POINTER;
    *rectangles = nullptr;
    return element_.answer([&] {
        // Only the boxes in view are given. Each takes four numbers, left, top, width and height,
        // so two boxes make an array of eight; with none in view the array is empty but not null.
        const std::vector<pane::Rect> boxes = element_.editor().boxesInView(span_.start, span_.end);
        *rectangles = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(boxes.size() * 4));
        if (!*rectangles) return E_OUTOFMEMORY;
        double* numbers = nullptr;
        SafeArrayAccessData(*rectangles, reinterpret_cast<void**>(&numbers));
        for (const pane::Rect& box : boxes) {
            // Only the corner needs moving from the viewport to the screen; width and height go
            // out as they are.
            const POINT corner = element_.onScreen(box.left, box.top);
            *numbers++ = corner.x;
            *numbers++ = corner.y;
            *numbers++ = box.width;
            *numbers++ = box.height;
        }
        SafeArrayUnaccessData(*rectangles);
        return S_OK;
    });
}

HRESULT PaneTextRange::GetEnclosingElement(IRawElementProviderSimple** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    return element_.answer([&] {
        // This reference is the caller's, apart from the one that the range holds.
        element_.AddRef();
        *element = &element_;
        return S_OK;
    });
}

HRESULT PaneTextRange::GetText(int maxLength, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return element_.answer([&] { return giveText(element_.text(span_, maxLength), text); });
}

HRESULT PaneTextRange::Move(automation::TextUnit unit, int count, int* moved) {
    if (!moved) return E_POINTER;
    *moved = 0;
    return element_.answer([&] {
        *moved = element_.units().move(span_, unitOf(unit), count);
        return S_OK;
    });
}

HRESULT PaneTextRange::MoveEndpointByUnit(automation::TextPatternRangeEndpoint endpoint, automation::TextUnit unit,
                                          int count, int* moved) {
    if (!moved) return E_POINTER;
    *moved = 0;
    return element_.answer([&] {
        *moved = element_.units().moveEnd(span_, isEnd(endpoint), unitOf(unit), count);
        return S_OK;
    });
}

HRESULT PaneTextRange::MoveEndpointByRange(automation::TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                           automation::TextPatternRangeEndpoint targetEndpoint) {
    return element_.answer([&] {
        const PaneTextRange* other = ours(target);
        if (!other) return E_INVALIDARG;
        // Copied before anything is written, since the target may be this very range.
        const pane::Position to = isEnd(targetEndpoint) ? other->span_.end : other->span_.start;
        (isEnd(endpoint) ? span_.end : span_.start) = to;
        // The start must never come after the end, so an end point moved past the other takes it
        // along. With a range from 5 to 9, setting the end to 3 first gives 5 to 3, then the start
        // follows and the range is empty at 3.
        if (span_.end < span_.start) (isEnd(endpoint) ? span_.start : span_.end) = to;
        return S_OK;
    });
}

HRESULT PaneTextRange::Select() {
    return element_.answer([&] {
        element_.memo().changeFromOutside([&](pane::Editor& pane) { pane.select(span_.start, span_.end); });
        return S_OK;
    });
}

// The pane has one selection.
HRESULT PaneTextRange::AddToSelection() { return kInvalidOperation; }
HRESULT PaneTextRange::RemoveFromSelection() { return kInvalidOperation; }

HRESULT PaneTextRange::ScrollIntoView(BOOL alignToTop) {
    return element_.answer([&] {
        element_.memo().changeFromOutside([&](pane::Editor& pane) {
            // The end of the range that is to be seen depends on the alignment: its start when
            // that goes to the top, otherwise its end.
            pane.scrollIntoView(alignToTop ? span_.start : span_.end, alignToTop != FALSE);
        });
        return S_OK;
    });
}

HRESULT PaneTextRange::GetChildren(SAFEARRAY** children) {
    // Nothing of the pane is read here, so this is answered without going through the element.
    if (!children) return E_POINTER;
    *children = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);  // the text holds no elements
    return *children ? S_OK : E_OUTOFMEMORY;
}

}  // namespace toolkit::win32
