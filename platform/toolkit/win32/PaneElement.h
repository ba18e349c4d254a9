#pragma once
// The text pane's element for UI Automation: a document when read-only, an
// edit when not, with the text pattern (the whole text, the selection, the
// rows in view, ranges that move by characters, words, lines, paragraphs
// and the whole text) and the value pattern (the whole text, which the
// user's edit replaces in an editable pane). Lines end in "\r\n", as the
// window's text does.

#include <string>
#include <vector>

#include "AutomationElement.h"
#include "platform/toolkit/text/pane/TextUnits.h"

namespace toolkit::win32 {

class Win32Memo;

class PaneElement final : public AutomationElement,
                          public automation::ITextProvider,
                          public automation::IValueProvider {
public:
    explicit PaneElement(Win32Memo& memo);

    // For the ranges, on the window's thread while the element is connected.
    Win32Memo& memo() const noexcept { return *memo_; }
    pane::Editor& editor() const;
    pane::TextUnits units() const { return pane::TextUnits(editor()); }
    // The span's text, at most `most` units of it when that is not negative.
    std::u16string text(const pane::Span& span, int most) const;
    // A viewport's place on the screen.
    POINT onScreen(int x, int y) const;
    // A new range over `span`, for the caller.
    HRESULT giveRange(const pane::Span& span, automation::ITextRangeProvider** range);

    // IUnknown, for every interface of the element.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return AutomationElement::QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AutomationElement::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return AutomationElement::Release(); }

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                             automation::ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE RangeFromPoint(automation::UiaPoint point,
                                             automation::ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(automation::ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(automation::SupportedTextSelection* selection) override;

    // IValueProvider
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override;

private:
    void* kindInterface(REFIID id) override;
    CONTROLTYPEID controlType() const override;
    IUnknown* pattern(PATTERNID pattern) override;
    HRESULT giveRanges(const std::vector<pane::Span>& spans, SAFEARRAY** ranges);

    Win32Memo* memo_;
};

}  // namespace toolkit::win32
