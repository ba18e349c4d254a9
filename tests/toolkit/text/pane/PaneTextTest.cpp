// The pane core's text without any display: how lines show, places in them
// far along, edits, whole-text offsets and the one level of undo.

#include <gtest/gtest.h>

#include <random>

#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/text/pane/Document.h"
#include "platform/toolkit/text/pane/Undo.h"

namespace {

using namespace toolkit::pane;
using namespace std::string_literals;

// The seed is fixed and the generator's sequence is set by the C++ standard, so a given count
// yields the same line on every run, and a shorter line is the beginning of a longer one. Zero
// pieces give an empty line.
std::string bigMixedLine(std::size_t pieces) {
    // ASCII, Cyrillic (two bytes), a sign of three bytes and an emoji (four
    // bytes, two columns), mixed so that marks fall anywhere.
    const char* parts[] = {"abc ", "\xd0\x96", "\xe2\x84\x96", "\xf0\x9f\x98\x80", "0123456789"};
    std::mt19937 random(7);
    std::string line;
    for (std::size_t i = 0; i < pieces; ++i) line += parts[random() % 5];
    return line;
}

toolkit::LineStore storeOf(const std::vector<std::string>& lines) {
    toolkit::LineStore store;
    for (const auto& line : lines) store.append(line);
    return store;
}

}  // namespace

// One malformed sequence anywhere turns the whole line to SingleByte, where each byte is a column:
// "ab" and a lone lead byte make 3. In UTF-8 a column is a UTF-16 unit, so "x" and an emoji, five
// bytes, also make 3. The s suffix on the literal with a zero matters, as a plain C string would
// end there.
TEST(PaneText, ShapeTellsTheEncodingAndTheColumns) {
    const struct {
        const char* name;
        std::string bytes;
        Encoding encoding;
        std::size_t columns;
    } cases[] = {
        {"empty", "", Encoding::Ascii, 0},
        {"ASCII with a zero and a line feed", "a\0b\nc"s, Encoding::Ascii, 5},
        {"UTF-8", "\xd0\x9f\xd1\x80\xd0\xb8", Encoding::Utf8, 3},
        {"a character past U+FFFF takes two columns", "x\xf0\x9f\x98\x80", Encoding::Utf8, 3},
        {"Windows-1251", "\xcf\xf0\xe8", Encoding::SingleByte, 3},
        {"UTF-8 cut short at the end", "ab\xd0", Encoding::SingleByte, 3},
        {"a surrogate in UTF-8 form", "\xed\xa0\x80", Encoding::SingleByte, 3},
        {"an overlong form", "\xc0\xaf", Encoding::SingleByte, 2},
        {"valid after a long ASCII run", std::string(5000, 'a') + "\xd0\x96", Encoding::Utf8, 5001},
        {"invalid after a long ASCII run", std::string(5000, 'a') + "\xff", Encoding::SingleByte, 5001},
    };
    for (const auto& c : cases) {
        const LineShape shape = shapeOf(c.bytes);
        EXPECT_EQ(shape.encoding, c.encoding) << c.name;
        EXPECT_EQ(shape.columns, c.columns) << c.name;
        // Pure ASCII counts as valid UTF-8 too, so only SingleByte may go with a failed check; the
        // two functions have to agree on every case.
        EXPECT_EQ(toolkit::isValidUtf8(c.bytes), c.encoding != Encoding::SingleByte) << c.name;
    }
}

// Reads each line character by character and holds the result against two other routes to the same
// text: displayText on the raw bytes and appendText over the full range. The column total must
// also match the one shapeOf worked out in advance.
TEST(PaneText, WalkingALineShowsWhatDisplayTextGives) {
    std::mt19937 random(11);
    std::vector<std::string> lines = {"", "plain", "a\0b\nc"s, "\xcf\xf0\xe8\xe2\xe5\xf2", bigMixedLine(50)};
    for (int i = 0; i < 200; ++i) {
        // Random bytes, and random UTF-8: both encodings, every byte value.
        std::string line;
        const std::size_t size = random() % 40;
        for (std::size_t j = 0; j < size; ++j) line += static_cast<char>(random() % 256);
        lines.push_back(line);
        lines.push_back(bigMixedLine(random() % 20));
    }
    for (const auto& bytes : lines) {
        const LineShape shape = shapeOf(bytes);
        const ShownLine line(bytes, shape.encoding);
        std::u16string walked;
        std::size_t columns = 0;
        std::vector<std::size_t> starts;
        // The step is the character's own byte count, so at() must report at least one byte even
        // for malformed input, or this loop would not end.
        for (std::size_t at = 0; at < line.size();) {
            starts.push_back(at);
            const Character character = line.at(at);
            appendUtf16(character.code, walked);
            columns += character.columns;
            at += character.bytes;
        }
        const std::u16string shown = toolkit::displayText(bytes);
        ASSERT_EQ(walked, shown);
        EXPECT_EQ(columns, shape.columns);
        std::u16string appended;
        line.appendText(0, line.size(), appended);
        EXPECT_EQ(appended, shown);
        // Stepping back from each start must land on the previous one. The loop begins at 1
        // because the first character has none before it.
        for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(line.before(starts[i]), starts[i - 1]);
    }
}

TEST(PaneText, ColumnsFarAlongALongLineAreFoundWithoutWalkingItFromTheStart) {
    const std::string bytes = bigMixedLine(40'000);
    const LineShape shape = shapeOf(bytes);
    ASSERT_EQ(shape.encoding, Encoding::Utf8);
    // This asks for at least one mark per full stride. The subtraction is unsigned, so the line
    // must be longer than one stride or the bound would wrap round to a huge number.
    ASSERT_GT(shape.marks.size(), bytes.size() / kMarkStride - 1);
    for (std::size_t i = 1; i < shape.marks.size(); ++i) {
        EXPECT_LT(shape.marks[i - 1].byte, shape.marks[i].byte);
        // A mark can stand only where a character starts, and a UTF-8 character takes up to four
        // bytes, so a gap may overrun the stride by a little.
        EXPECT_LE(shape.marks[i].byte - shape.marks[i - 1].byte, kMarkStride + 4);
    }
    // Every mark names a character start and the column there.
    const std::u16string shown = toolkit::displayText(bytes);
    for (const Mark& mark : shape.marks) {
        std::u16string before;
        ShownLine(bytes, Encoding::Utf8).appendText(0, mark.byte, before);
        ASSERT_EQ(before.size(), mark.column);
    }
    Document document;
    document.append(storeOf({"first", bytes}));
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        // The added one lets the column just past the last character be drawn as well.
        const std::size_t column = random() % (shown.size() + 1);
        const Mark mark = document.markAt(1, column);
        // A column between the two halves of a surrogate pair is moved back to the pair's start:
        // in "x" and an emoji, column 2 becomes 1. The bounds are tested first because column may
        // equal shown.size(), which is the line's end and not inside a pair.
        const bool insidePair = column > 0 && column < shown.size() && toolkit::pane::isLowSurrogate(shown[column]);
        EXPECT_EQ(mark.column, insidePair ? column - 1 : column);
        // Ten columns on may again split a pair, so the expected end comes from markAt. With a
        // pair at columns 9 and 10 and a start of 0, the end is 9, and text() must return 9 units
        // although it was asked for 10.
        const std::size_t end = document.markAt(1, mark.column + 10).column;
        EXPECT_EQ(document.text(1, mark.column, mark.column + 10), shown.substr(mark.column, end - mark.column));
    }
}

// An edited line is stored again as UTF-8 of what it showed, while untouched lines keep their
// bytes. Places are put in order and brought inside the text first: in "ab", {5, 9} and {7, 0}
// both become {0, 2}, so "c" ends at {0, 3}. CR LF is one break, LF and CR alone are one each. One
// expected literal is split before "bc" because a hex escape would swallow those letters as
// digits.
TEST(PaneText, ReplacingTextEditsLinesAsTheyShow) {
    // clang-format off
    const struct {
        const char* name;
        std::vector<std::string> before;
        Position from, to;
        std::u16string text;
        std::vector<std::string> after;
        Position newEnd;
    } cases[] = {
        {"insert", {"abcd"}, {0, 2}, {0, 2}, u"XY", {"abXYcd"}, {0, 4}},
        {"across lines", {"abc", "def", "ghi"}, {0, 1}, {2, 2}, u"-", {"a-i"}, {0, 2}},
        {"every kind of line end", {"ab"}, {0, 1}, {0, 1}, u"1\r\n2\n3\r4", {"a1", "2", "3", "4b"}, {3, 1}},
        {"from after to before", {"abcd"}, {0, 3}, {0, 1}, u"", {"ad"}, {0, 1}},
        {"into nothing", {}, {0, 0}, {0, 0}, u"x", {"x"}, {0, 1}},
        {"an edited Windows-1251 line becomes UTF-8", {"\xcf\xf0\xe8"}, {0, 3}, {0, 3}, u"!", {"\xd0\x9f\xd1\x80\xd0\xb8!"}, {0, 4}},
        {"a zero byte keeps its symbol", {"a\0b"s}, {0, 3}, {0, 3}, u"c", {"a\xe2\x90\x80" "bc"}, {0, 4}},
        {"a typed zero shows as the symbol", {""}, {0, 0}, {0, 0}, std::u16string(1, u'\0'), {"\xe2\x90\x80"}, {0, 1}},
        {"a lone surrogate is replaced", {""}, {0, 0}, {0, 0}, u"\xD800", {"\xef\xbf\xbd"}, {0, 1}},
        {"other lines keep their bytes", {"\xcf\xf0\xe8", "x"}, {1, 1}, {1, 1}, u"y", {"\xcf\xf0\xe8", "xy"}, {1, 2}},
        {"a line past the end is the text's end", {"ab"}, {5, 9}, {7, 0}, u"c", {"abc"}, {0, 3}},
    };
    // clang-format on
    for (const auto& c : cases) {
        Document document;
        document.append(storeOf(c.before));
        const TextChange change = document.replace(c.from, c.to, c.text);
        std::vector<std::string> after;
        for (std::size_t i = 0; i < document.lineCount(); ++i) after.emplace_back(document.bytes(i));
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(change.newEnd, c.newEnd) << c.name;
    }
}

// The second argument is the length of a line break in units. For {2, 0} that gives 2 + 2 + 3 + 2
// = 9 with CR LF and 2 + 1 + 3 + 1 = 7 with LF; positionAt must lead back from each to the same
// place.
TEST(PaneText, WholeTextOffsetsCountLineBreaksAsTheyAreAsked) {
    Document document;
    document.append(storeOf({"ab", "\xd0\x96\xf0\x9f\x98\x80", "", "xyz"}));  // Ж and an emoji: 3 columns
    // clang-format off
    const struct {
        Position position;
        std::uint64_t crlf, lf;
    } cases[] = {
        {{0, 0}, 0, 0}, {{0, 2}, 2, 2}, {{1, 0}, 4, 3}, {{1, 3}, 7, 6}, {{2, 0}, 9, 7}, {{3, 0}, 11, 8}, {{3, 3}, 14, 11},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(document.offsetOf(c.position, 2), c.crlf) << c.position.line << ":" << c.position.column;
        EXPECT_EQ(document.offsetOf(c.position, 1), c.lf);
        EXPECT_EQ(document.positionAt(c.crlf, 2), c.position);
        EXPECT_EQ(document.positionAt(c.lf, 1), c.position);
    }
    EXPECT_EQ(document.length(2), 14u);
    EXPECT_EQ(document.text({0, 1}, {3, 1}, u"\r\n"), u"b\r\n\x0416\U0001F600\r\n\r\nx");
    EXPECT_EQ(document.positionAt(2, 2), (Position{0, 2})) << "inside a line break: at the line's end";
    EXPECT_EQ(document.positionAt(99, 2), (Position{3, 3}));

    document.replace({1, 0}, {2, 0}, u"");  // offsets after an edit are counted anew
    EXPECT_EQ(document.length(2), 9u);
    document.append(storeOf({"more"}));
    EXPECT_EQ(document.length(2), 15u);
}

// A record holds the place, the text removed and the text put in. Typing joins the previous record
// when it starts where that one ended, so three records become "ab\nc", ending at {1, 1}. A step
// says which range to replace and with what, and reverse() also turns the record round, so a
// second call redoes the first.
TEST(PaneText, UndoGrowsWithTypingAndDeletingOnAndUndoesItsUndo) {
    Undo undo;
    EXPECT_FALSE(undo.available());
    undo.record({0, 0}, u"", u"a", Undo::Kind::Typing);
    undo.record({0, 1}, u"", u"b", Undo::Kind::Typing);
    undo.record({0, 2}, u"", u"\nc", Undo::Kind::Typing);
    Undo::Step step = undo.reverse();
    EXPECT_EQ(step.start, (Position{0, 0}));
    EXPECT_EQ(step.end, (Position{1, 1}));
    EXPECT_EQ(step.text, u"");
    step = undo.reverse();  // redo
    EXPECT_EQ(step.end, (Position{0, 0}));
    EXPECT_EQ(step.text, u"ab\nc");

    // Backspace removes the text before the last deletion, so "d" goes in front of "e" and the
    // start falls to 4. Delete removes at an unchanged start, so "f" goes behind, giving "def".
    undo.record({0, 5}, u"e", u"", Undo::Kind::Deleting);  // Backspace
    undo.record({0, 4}, u"d", u"", Undo::Kind::Deleting);
    undo.record({0, 4}, u"f", u"", Undo::Kind::Deleting);  // then Delete
    step = undo.reverse();
    EXPECT_EQ(step.start, (Position{0, 4}));
    EXPECT_EQ(step.text, u"def");

    undo.record({0, 0}, u"", u"x", Undo::Kind::Typing);
    // The first typing ended at {0, 1}, so this one cannot join it and takes its place as the
    // single step kept.
    undo.record({0, 5}, u"", u"y", Undo::Kind::Typing);  // elsewhere: a new edit
    EXPECT_EQ(undo.reverse().start, (Position{0, 5}));
    undo.forget();
    EXPECT_FALSE(undo.available());
}
