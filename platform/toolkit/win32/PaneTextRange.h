#pragma once
// A range of a text pane's text for UI Automation: a span (TextUnits.h)
// that a client reads, moves, compares, selects and scrolls into view. It
// keeps its element, and with it the answer that the pane has gone.

#include <atomic>

#include "PaneElement.h"

namespace toolkit::win32 {

// Tells a range of ours from any other that a client hands back.
inline constexpr IID kPaneTextRangeId{0x8d2f0c35, 0x5a1e, 0x4c77, {0x9b, 0x61, 0x27, 0x3e, 0x0f, 0x41, 0xd6, 0x12}};

class PaneTextRange final : public automation::ITextRangeProvider {
public:
    PaneTextRange(PaneElement& element, const pane::Span& span);
    PaneTextRange(const PaneTextRange&) = delete;
    PaneTextRange& operator=(const PaneTextRange&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextRangeProvider
    HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** clone) override;
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) override;
    HRESULT STDMETHODCALLTYPE CompareEndpoints(automation::TextPatternRangeEndpoint endpoint,
                                               ITextRangeProvider* target,
                                               automation::TextPatternRangeEndpoint targetEndpoint,
                                               int* order) override;
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(automation::TextUnit unit) override;
    HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                            ITextRangeProvider** found) override;
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** found) override;
    HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) override;
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) override;
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE Move(automation::TextUnit unit, int count, int* moved) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(automation::TextPatternRangeEndpoint endpoint,
                                                 automation::TextUnit unit, int count, int* moved) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(automation::TextPatternRangeEndpoint endpoint,
                                                  ITextRangeProvider* target,
                                                  automation::TextPatternRangeEndpoint targetEndpoint) override;
    HRESULT STDMETHODCALLTYPE Select() override;
    HRESULT STDMETHODCALLTYPE AddToSelection() override;
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override;
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) override;

private:
    ~PaneTextRange();
    // Another range of the same pane, or null.
    PaneTextRange* ours(ITextRangeProvider* range) const;
    // The colour text stands on, marked or not.
    COLORREF colourOf(bool marked) const;

    std::atomic<ULONG> references_{1};
    PaneElement& element_;  // one reference held
    pane::Span span_;       // the window's thread's
};

}  // namespace toolkit::win32
