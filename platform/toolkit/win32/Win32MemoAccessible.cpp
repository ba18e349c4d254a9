// What assistive technology reads of the Windows text pane through its
// accessible object: a multi-line text, read-only or not, whose value is its
// whole text with "\r\n" between lines (as WM_GETTEXT gives it); its
// element for UI Automation (PaneElement.h); and the events of both that
// tell that the text or the selection changed, one for each change of the
// text (a batch of lines that a run appends is one). The caret is the
// system's, which tells of its own moves.

#include "PaneElement.h"
#include "Win32Memo.h"

namespace toolkit::win32 {

LONG Win32Memo::accessibleState() const {
    return STATE_SYSTEM_SELECTABLE | (editor_.readOnly() ? STATE_SYSTEM_READONLY : 0);
}

std::optional<std::wstring> Win32Memo::accessibleValue() {
    pane::Document& document = editor_.document();
    const std::u16string text = document.text(pane::Position{}, document.end(), u"\r\n");
    return std::wstring(text.begin(), text.end());
}

// The whole text replaced, as the user's edit, in an editable pane only.
HRESULT Win32Memo::setAccessibleValue(std::wstring_view value) {
    if (editor_.readOnly()) return E_ACCESSDENIED;
    const std::u16string_view text(reinterpret_cast<const char16_t*>(value.data()), value.size());
    changeFromOutside([&](pane::Editor& pane) { pane.replace({}, pane.document().end(), text); });
    return S_OK;
}

AutomationElement* Win32Memo::makeAutomationElement() { return new PaneElement(*this); }

void Win32Memo::announceTextChange() noexcept {
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, handle(), OBJID_CLIENT, CHILDID_SELF);
    raiseAutomationEvent(automation::kTextChangedEvent);
}

void Win32Memo::announceSelection() noexcept {
    if (editor_.caret() == announcedCaret_ && editor_.anchor() == announcedAnchor_) return;
    announcedCaret_ = editor_.caret();
    announcedAnchor_ = editor_.anchor();
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, handle(), OBJID_CLIENT, CHILDID_SELF);
    raiseAutomationEvent(automation::kTextSelectionChangedEvent);
}

}  // namespace toolkit::win32
