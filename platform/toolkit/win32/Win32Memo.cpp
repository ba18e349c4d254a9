#include "Win32Memo.h"

#include "WideText.h"
#include "platform/toolkit/DisplayText.h"

namespace toolkit::win32 {

namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

bool horizontal(ScrollBars scrollBars) { return scrollBars == ScrollBars::Horizontal || scrollBars == ScrollBars::Both; }
bool vertical(ScrollBars scrollBars) { return scrollBars == ScrollBars::Vertical || scrollBars == ScrollBars::Both; }

void appendDisplayText(std::wstring& text, std::string_view line) {
    // UTF-16 both: wchar_t is 16 bits wide on Windows.
    const std::u16string shown = displayText(line);
    text.append(shown.begin(), shown.end());
}

}  // namespace

Win32Memo::Win32Memo(Win32Form& form, PeerEvents& events)
    : Win32Peer(form, events, L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE) {
    liftTextLimit();
}

DWORD Win32Memo::style() const {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
    // Without a horizontal scroll bar the control wraps lines at its width.
    if (horizontal(scrollBars_)) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    if (vertical(scrollBars_)) style |= WS_VSCROLL;
    if (readOnly_) style |= ES_READONLY;
    return style;
}

void Win32Memo::liftTextLimit() { SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0); }

void Win32Memo::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    SendMessageW(handle(), EM_SETREADONLY, readOnly, 0);
}

void Win32Memo::setScrollBars(ScrollBars scrollBars) {
    scrollBars_ = scrollBars;
    // Wrapping is fixed when an edit control is made.
    rebuild(style(), WS_EX_CLIENTEDGE);
    liftTextLimit();
    editedLines_.reset();
}

void Win32Memo::clear() {
    lines_.clear();
    SetWindowTextW(handle(), L"");
    editedLines_.reset();
}

// One replacement of the empty selection at the end by the whole batch:
// line by line, the control would lay its text out again for every line.
void Win32Memo::appendLines(LineStore&& lines) {
    if (lines.empty()) return;
    const bool hasLines = readOnly_ ? !lines_.empty() : GetWindowTextLengthW(handle()) > 0;
    std::wstring batch;
    batch.reserve(lines.byteSize() + kLineBreak.size() * (lines.size() + 1));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 || hasLines) batch += kLineBreak;
        appendDisplayText(batch, lines[i]);
    }
    lines_.append(std::move(lines));
    // The caret and the selection stay where they were, and the view with
    // them; the replacement alone would move both to the end.
    DWORD start = 0, finish = 0;
    SendMessageW(handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&finish));
    const int end = GetWindowTextLengthW(handle());
    SendMessageW(handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle(), EM_SETSEL, end, end);
    SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(batch.c_str()));
    SendMessageW(handle(), EM_SETSEL, start, finish);
    SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
    SendMessageW(handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle(), nullptr, TRUE);
    editedLines_.reset();
}

std::size_t Win32Memo::lineCount() const { return readOnly_ ? lines_.size() : editedLines().size(); }

std::string Win32Memo::line(std::size_t index) const {
    return readOnly_ ? std::string(lines_[index]) : editedLines().at(index);
}

// The text split at its line breaks; no text is no line.
const std::vector<std::string>& Win32Memo::editedLines() const {
    if (!editedLines_) {
        const std::wstring text = windowText();
        std::vector<std::string> lines;
        if (!text.empty()) {
            std::size_t begin = 0;
            for (;;) {
                const std::size_t end = text.find(kLineBreak, begin);
                lines.push_back(narrow(std::wstring_view(text).substr(begin, end - begin)));
                if (end == std::wstring::npos) break;
                begin = end + kLineBreak.size();
            }
        }
        editedLines_ = std::move(lines);
    }
    return *editedLines_;
}

void Win32Memo::notified(WORD code) {
    if (code == EN_CHANGE) editedLines_.reset();
}

// A read-only edit control asks for the colours of a static one; the memo
// keeps the window's colour all the same.
HBRUSH Win32Memo::background(HDC dc) {
    if (!readOnly_) return nullptr;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

LRESULT Win32Memo::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR: return cursorAsked(wParam, lParam);
    default: return Win32Control::handleMessage(message, wParam, lParam);
    }
}

LRESULT Win32Memo::cursorAsked(WPARAM wParam, LPARAM lParam) {
    if (!arrowCursor_ || LOWORD(lParam) != HTCLIENT) return callOriginal(WM_SETCURSOR, wParam, lParam);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

}  // namespace toolkit::win32
