// What the Windows text pane answers as a multi-line edit control does:
// its text with "\r\n" between lines, the selection as offsets into it, and
// lines, which in word wrap are the rows shown.

#include <climits>

#include "Win32Memo.h"
#include "platform/toolkit/text/DisplayText.h"

namespace toolkit::win32 {

namespace {

// Other programs and the system address the text by offsets in UTF-16 units with every line break
// counted as two, while the core uses positions of line and column. The handlers here translate
// between the two through document.offsetOf and document.positionAt, always passing kBreakUnits.
// For the lines "ab" and "cd" the length is 6 and "cd" starts at offset 4. Results too large for
// the message's return value or fields are capped or answered with -1.
constexpr unsigned kBreakUnits = 2;  // "\r\n"
constexpr std::u16string_view kBreak = u"\r\n";

LRESULT clampedToInt(std::uint64_t value) { return static_cast<LRESULT>(std::min<std::uint64_t>(value, INT_MAX)); }

}  // namespace

LRESULT Win32Memo::textAsked(WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (!out || size == 0) return 0;
    // Ended at once, so that the caller finds an empty string if fetching the text fails.
    out[0] = L'\0';
    return guardedShowing([&] {
        pane::Document& document = editor_.document();
        // The size includes the closing null, which the returned count leaves out. For "ab" and
        // "cd" with a size of 4, three units are wanted, and the result is "ab" and the "\r" of
        // the break.
        const std::uint64_t wanted = std::min<std::uint64_t>(size - 1, document.length(kBreakUnits));
        std::u16string text = document.text(pane::Position{}, document.positionAt(wanted, kBreakUnits), kBreak);
        // The last units asked for may be the first of a line break.
        if (text.size() < wanted) text += kBreak.substr(0, static_cast<std::size_t>(wanted) - text.size());
        const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
        std::copy_n(text.data(), copied, out);
        out[copied] = L'\0';
        return static_cast<LRESULT>(copied);
    });
}

LRESULT Win32Memo::textLengthAsked() {
    return guardedShowing([this] { return clampedToInt(editor_.document().length(kBreakUnits)); });
}

LRESULT Win32Memo::textSet(LPARAM text) {
    const auto* units = reinterpret_cast<const char16_t*>(text);
    contentChanged();
    return guarded([&] {
        std::vector<std::string> lines;
        // A null pointer or an empty string leaves the list empty, so setLines is called with no
        // lines at all.
        if (units && *units)
            for (const std::u16string& line : pane::splitLines(units)) lines.push_back(toUtf8(line));
        editor_.setLines(lines);
        return LRESULT{TRUE};
    });
}

LRESULT Win32Memo::selectionAsked(WPARAM start, LPARAM end) {
    return guardedShowing([&] {
        pane::Document& document = editor_.document();
        const std::uint64_t from = document.offsetOf(editor_.selectionStart(), kBreakUnits);
        const std::uint64_t to = document.offsetOf(editor_.selectionEnd(), kBreakUnits);
        // Either pointer may be null, as the caller may want just one end or only the return
        // value.
        if (auto* out = reinterpret_cast<DWORD*>(start))
            *out = static_cast<DWORD>(std::min<std::uint64_t>(from, UINT_MAX));
        if (auto* out = reinterpret_cast<DWORD*>(end)) *out = static_cast<DWORD>(std::min<std::uint64_t>(to, UINT_MAX));
        // The return value packs both offsets into 16 bits each: a selection from 2 to 5 gives
        // 0x00050002. An end of 70000 does not fit and gives -1, and the full numbers are then
        // found through the pointers.
        return to > 0xFFFF ? LRESULT{-1} : static_cast<LRESULT>(MAKELONG(from, to));
    });
}

// A start of -1 takes the selection away; an end of -1 is the text's end.
LRESULT Win32Memo::selectionSet(WPARAM start, LPARAM end) {
    return guardedShowing([&] {
        // Narrowing to int makes -1 recognisable whether the caller passed it as 32 or 64 bits.
        const auto from = static_cast<int>(start);
        const auto to = static_cast<int>(end);
        if (from == -1) {
            editor_.select(editor_.caret(), editor_.caret());
            return;
        }
        pane::Document& document = editor_.document();
        const std::uint64_t length = document.length(kBreakUnits);
        const auto place = [&](int offset) {
            // Offsets beyond the text are drawn back to its end, so 0 and -1 select everything.
            return document.positionAt(offset < 0 ? length : std::min<std::uint64_t>(offset, length), kBreakUnits);
        };
        editor_.select(place(from), place(to));
    });
}

LRESULT Win32Memo::rowAsked(WPARAM row, LPARAM buffer) {
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (!out) return 0;
    // Must be read before the copy, which overwrites it. No closing null is written; the caller
    // has to go by the returned count, which is 0 for an empty row and for one that does not
    // exist.
    const std::size_t room = *reinterpret_cast<const WORD*>(out);  // the first word holds the buffer's size
    return guardedShowing([&] {
        if (row >= editor_.rowCount()) return LRESULT{0};
        const std::u16string text = editor_.rowText(row);
        const std::size_t copied = std::min(text.size(), room);
        std::copy_n(text.data(), copied, out);
        return static_cast<LRESULT>(copied);
    });
}

LRESULT Win32Memo::rowIndexAsked(WPARAM row) {
    return guardedShowing([&] {
        // Here -1 stands for the caret's row. A row past the last one is answered with -1, since 0
        // is a real offset.
        const std::size_t index = static_cast<int>(row) == -1 ? editor_.caretRow() : row;
        if (index >= editor_.rowCount()) return LRESULT{-1};
        const pane::RowSpan span = editor_.rowSpan(index);
        return clampedToInt(editor_.document().offsetOf({span.line, span.begin}, kBreakUnits));
    });
}

LRESULT Win32Memo::rowLengthAsked(WPARAM offset) {
    return guardedShowing([&] {
        // The parameter is the offset of a character in the row, not the row's number. With "ab"
        // and "cd", offset 5 lies in the second row and gives 2, the break not counted.
        const std::size_t row = static_cast<int>(offset) == -1
                                    ? editor_.caretRow()
                                    : editor_.rowOf(editor_.document().positionAt(offset, kBreakUnits));
        const pane::RowSpan span = editor_.rowSpan(row);
        return static_cast<LRESULT>(std::min<std::size_t>(span.end - span.begin, INT_MAX));
    });
}

LRESULT Win32Memo::rowOfOffsetAsked(WPARAM offset) {
    return guardedShowing([&] {
        // For -1 the row is that of the selection's start, which can differ from the caret's row
        // used in the two handlers above.
        const std::size_t row = static_cast<int>(offset) == -1
                                    ? editor_.rowOf(editor_.selectionStart())
                                    : editor_.rowOf(editor_.document().positionAt(offset, kBreakUnits));
        return static_cast<LRESULT>(std::min<std::size_t>(row, INT_MAX));
    });
}

}  // namespace toolkit::win32
