// What a screen reader reads and moves by in a pane, without a display: the
// pieces of text around a place, the moves of spans by them, where the text
// of a span stands in the viewport, and scrolling a place into view.

#include <gtest/gtest.h>

#include "PaneFixture.h"
#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/text/pane/TextUnits.h"

using namespace panetest;

namespace {

// o0 n1 e2 _3 t4 w5 o6 _7 _8 t9 ... e13, then the line break at 14.
const std::vector<std::string> kLines = {"one two  three", "", "четыре.five"};

// The units are built on the editor before setLines runs, and tests change the text again later,
// so they must read the editor's current state at each call. text() writes a line break as "\n",
// which makes a break inside a span visible in the expected strings.
struct UnitsPane : Pane {
    explicit UnitsPane(bool wrap = false) : Pane(wrap) { setLines(kLines); }
    std::string text(const Span& span) { return toolkit::toUtf8(editor.document().text(span.start, span.end, u"\n")); }
    TextUnits units{editor};
};

}  // namespace

// Each unit ends where the next begins, so blanks belong to the word before them: {0, 5} and {0,
// 8} both lie in "two  ", columns 4 to 9. A place at the text's very end has no character to hold,
// yet it still belongs to the last line.
TEST(PaneTextUnits, EveryUnitHoldsThePlacesFromItsStartToTheNextOne) {
    UnitsPane pane;
    const struct {
        const char* name;
        Position at;
        TextUnit unit;
        std::string text;
    } cases[] = {
        {"a character", {0, 0}, TextUnit::Character, "o"},
        {"a line break is a character", {0, 14}, TextUnit::Character, "\n"},
        {"a Cyrillic letter", {2, 1}, TextUnit::Character, "е"},
        {"a word takes the blank after it", {0, 1}, TextUnit::Word, "one "},
        {"and every blank after it", {0, 5}, TextUnit::Word, "two  "},
        {"from a blank after a word", {0, 8}, TextUnit::Word, "two  "},
        {"the last word of a line", {0, 10}, TextUnit::Word, "three"},
        {"a line break is a word", {0, 14}, TextUnit::Word, "\n"},
        {"an empty line is its break", {1, 0}, TextUnit::Word, "\n"},
        {"a word of letters stops at a stop", {2, 3}, TextUnit::Word, "четыре"},
        {"a stop is a word of its own", {2, 6}, TextUnit::Word, "."},
        {"a line with its break", {0, 3}, TextUnit::Line, "one two  three\n"},
        {"an empty line", {1, 0}, TextUnit::Line, "\n"},
        {"the last line, from its end", {2, 11}, TextUnit::Line, "четыре.five"},
        {"a paragraph", {0, 14}, TextUnit::Paragraph, "one two  three\n"},
        {"the whole text", {1, 0}, TextUnit::Document, "one two  three\n\nчетыре.five"},
        {"past the end, the text's end", {9, 9}, TextUnit::Character, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pane.text(pane.units.enclosing({c.at, c.at}, c.unit)), c.text);
        // A span is enclosed by the unit of its start, however long it is.
        EXPECT_EQ(pane.text(pane.units.enclosing({c.at, pane.editor.document().end()}, c.unit)), c.text);
    }
}

TEST(PaneTextUnits, InWordWrapALineIsARowAndAParagraphTheWholeLine) {
    UnitsPane pane(true);
    // The x's and the blank take 34 columns, and "yyyy" would need 38, so the row breaks before
    // it. The second row therefore starts at column 34, and place 36 lies in it. Its text ends in
    // "\n" because it is the last row of its line, while a break made by wrapping adds no
    // character.
    const std::string row = concat({repeat('x', 33), " "});  // 37 fit a row
    pane.setLines({concat({row, "yyyy zzzz"}), "end"});
    ASSERT_EQ(pane.editor.rowCount(), 3u);
    EXPECT_EQ(pane.text(pane.units.enclosing({{0, 3}, {0, 3}}, TextUnit::Line)), row);
    EXPECT_EQ(pane.text(pane.units.enclosing({{0, 36}, {0, 36}}, TextUnit::Line)), "yyyy zzzz\n");
    EXPECT_EQ(pane.text(pane.units.enclosing({{0, 36}, {0, 36}}, TextUnit::Paragraph)), concat({row, "yyyy zzzz\n"}));
    Span span{{0, 0}, {0, 1}};
    // Two steps are counted in rows: from the first row over the second to "end".
    EXPECT_EQ(pane.units.move(span, TextUnit::Line, 2), 2);
    EXPECT_EQ(pane.text(span), "end");
}

// An empty span moves like a caret, from boundary to boundary, so from column 5 one word back is
// 4, the start of the same word. A span with text becomes a whole unit: from {0, 5} to {0, 6} it
// goes back to "one ", columns 0 to 4. The result counts the steps made, with the sign of the
// direction; when it is 0 the span is not even widened to its unit.
TEST(PaneTextUnits, SpansMoveByUnitsAsFarAsTheTextGoes) {
    const struct {
        const char* name;
        Span span;
        TextUnit unit;
        int count;
        int moved;
        Span expected;
    } cases[] = {
        {"an empty span goes from boundary to boundary", {{0, 0}, {0, 0}}, TextUnit::Word, 2, 2, {{0, 9}, {0, 9}}},
        {"and over line breaks", {{0, 13}, {0, 13}}, TextUnit::Character, 3, 3, {{2, 0}, {2, 0}}},
        {"back from inside a word, to its start first", {{0, 5}, {0, 5}}, TextUnit::Word, -1, -1, {{0, 4}, {0, 4}}},
        {"to the text's end, and no further", {{2, 8}, {2, 8}}, TextUnit::Word, 5, 1, {{2, 11}, {2, 11}}},
        {"at the end nothing moves", {{2, 11}, {2, 11}}, TextUnit::Character, 1, 0, {{2, 11}, {2, 11}}},
        {"a word to the next", {{0, 0}, {0, 3}}, TextUnit::Word, 1, 1, {{0, 4}, {0, 9}}},
        {"from inside a word, back from its start", {{0, 5}, {0, 6}}, TextUnit::Word, -1, -1, {{0, 0}, {0, 4}}},
        {"a line to the empty one", {{0, 2}, {0, 9}}, TextUnit::Line, 1, 1, {{1, 0}, {2, 0}}},
        {"lines as far as there are", {{0, 0}, {0, 1}}, TextUnit::Line, 5, 2, {{2, 0}, {2, 11}}},
        {"no line before the first: unchanged", {{0, 2}, {0, 9}}, TextUnit::Line, -1, 0, {{0, 2}, {0, 9}}},
        {"the last character stays the last", {{2, 10}, {2, 11}}, TextUnit::Character, 1, 0, {{2, 10}, {2, 11}}},
        {"a paragraph back", {{2, 4}, {2, 5}}, TextUnit::Paragraph, -2, -2, {{0, 0}, {1, 0}}},
        {"the whole text has nowhere to go", {{0, 0}, {2, 11}}, TextUnit::Document, 1, 0, {{0, 0}, {2, 11}}},
        {"no count, no move", {{0, 5}, {0, 6}}, TextUnit::Word, 0, 0, {{0, 5}, {0, 6}}},
    };
    UnitsPane pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // move() changes the span in place, and the table is const, so each case works on a copy.
        Span span = c.span;
        EXPECT_EQ(pane.units.move(span, c.unit, c.count), c.moved);
        EXPECT_EQ(span.start, c.expected.start);
        EXPECT_EQ(span.end, c.expected.end);
    }
}

TEST(PaneTextUnits, AnEndMovesByBoundariesAndTakesThePassedOneAlong) {
    const struct {
        const char* name;
        Span span;
        bool theEnd;
        TextUnit unit;
        int count;
        int moved;
        Span expected;
    } cases[] = {
        {"the end over the blanks", {{0, 4}, {0, 7}}, true, TextUnit::Word, 1, 1, {{0, 4}, {0, 9}}},
        {"the start past the end", {{0, 4}, {0, 7}}, false, TextUnit::Character, 5, 5, {{0, 9}, {0, 9}}},
        {"the end before the start", {{0, 4}, {0, 7}}, true, TextUnit::Word, -2, -2, {{0, 0}, {0, 0}}},
        {"the end to the text's end", {{0, 0}, {0, 0}}, true, TextUnit::Document, 1, 1, {{0, 0}, {2, 11}}},
        {"and no further", {{0, 0}, {2, 11}}, true, TextUnit::Document, 1, 0, {{0, 0}, {2, 11}}},
        {"the end back to its row's start", {{0, 0}, {2, 11}}, true, TextUnit::Line, -1, -1, {{0, 0}, {2, 0}}},
        {"the start back to the text's", {{2, 3}, {2, 4}}, false, TextUnit::Paragraph, -9, -3, {{0, 0}, {2, 4}}},
    };
    UnitsPane pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Span span = c.span;
        EXPECT_EQ(pane.units.moveEnd(span, c.theEnd, c.unit, c.count), c.moved);
        EXPECT_EQ(span.start, c.expected.start);
        EXPECT_EQ(span.end, c.expected.end);
    }
}

TEST(PaneTextUnits, ASpanKeptWhileTheTextShrankStaysInsideIt) {
    UnitsPane pane;
    Span kept{{2, 5}, {2, 11}};
    pane.setLines({"x"});
    EXPECT_EQ(pane.units.enclosing(kept, TextUnit::Word), (Span{{0, 1}, {0, 1}}));
    EXPECT_EQ(pane.units.move(kept, TextUnit::Line, 1), 0);
    EXPECT_EQ(pane.units.moveEnd(kept, false, TextUnit::Character, -1), -1);
    EXPECT_EQ(kept, (Span{{0, 0}, {0, 1}}));
    // With no text left, the kept end {0, 1} is out of range again, and there is nowhere to move.
    pane.editor.clear();
    EXPECT_EQ(pane.units.enclosing(kept, TextUnit::Line), (Span{}));
    EXPECT_EQ(pane.units.move(kept, TextUnit::Character, -1), 0);
}

TEST(PaneTextUnits, ASpansBoxesAreItsPiecesOfTheRowsInView) {
    UnitsPane pane;
    // Characters 8 pixels wide from x 2; rows 16 high.
    EXPECT_EQ(pane.editor.boxesInView({0, 4}, {2, 3}), (std::vector<Rect>{{34, 0, 80, 16}, {2, 32, 24, 16}}));
    // Column 4 is at 2 + 4 * 8 = 34. A span without width still gives a box, which marks its
    // place; one holding just a line break gives such a box at the row's end, 2 + 14 * 8 = 114.
    EXPECT_EQ(pane.editor.boxesInView({0, 4}, {0, 4}), (std::vector<Rect>{{34, 0, 0, 16}}));
    EXPECT_EQ(pane.editor.boxesInView({0, 14}, {1, 0}), (std::vector<Rect>{{114, 0, 0, 16}}));

    std::vector<std::string> lines(100, "line");
    lines[60] = repeat('w', 200);
    pane.setLines(lines);
    // With true the place becomes the top row, with false the bottom one. The viewport holds 12
    // whole rows, so row 60 at the bottom leaves 49 as the first and puts its top at 11 * 16.
    pane.editor.scrollIntoView({40, 0}, true);
    EXPECT_EQ(pane.editor.firstVisibleRow(), 40u);
    EXPECT_TRUE(pane.editor.boxesInView({2, 0}, {2, 4}).empty()) << "above the view";
    EXPECT_EQ(pane.editor.caret(), (Position{0, 0})) << "the caret stays";
    pane.editor.scrollIntoView({60, 150}, false);
    EXPECT_EQ(pane.editor.firstVisibleRow(), 60u - 11u);
    const std::vector<Rect> boxes = pane.editor.boxesInView({60, 150}, {60, 151});
    // The check has to stop the test here, as the lines after it read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].top, 11 * 16);
    EXPECT_GE(boxes[0].left, 0);
    EXPECT_LE(boxes[0].left + boxes[0].width, 300) << "sideways in view too";
    // A span over a long line is cut to the viewport.
    const std::vector<Rect> wide = pane.editor.boxesInView({60, 0}, {60, 200});
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].left, 0);
    EXPECT_EQ(wide[0].left + wide[0].width, 300);
}
