// Two paired panes, as the window's difference panes are: the marks of
// where their pairs of lines differ, as whole characters of what is shown;
// painting them under a selection; Alt+Down and Alt+Up from stretch to
// stretch; the context menu's items; and the two panes moving together.

#include <gtest/gtest.h>

#include "PaneFixture.h"
#include "toolkit/text/MarksOfLines.h"

using namespace panetest;

namespace {

// The flags are Shift, Ctrl and Alt, in that order.
const Modifiers kAlt{false, false, true};
const Modifiers kAltShift{true, false, true};

// Two panes of 300 by 200 pixels, line k of one against line k of the other.
struct Pair {
    // Pairing is done from one side only; the tests then find marks and common movement in both
    // panes.
    Pair() { first.editor.pairWith(second.editor); }

    // The lines, and their marks as the worker finds them.
    void show(const std::vector<std::string>& inFirst, const std::vector<std::string>& inSecond) {
        first.setLines(inFirst);
        second.setLines(inSecond);
        // The marks are handed to the first pane alone, after both panes have their lines, and are
        // read back from either.
        first.editor.appendMarks(marksOfLines(inFirst, inSecond));
        settle();
    }
    // As a shell does after every call.
    void settle() {
        first.editor.takeChanges();
        second.editor.takeChanges();
    }

    // Neither pane wraps, so row k is line k in both, which the row numbers below rely on.
    Pane first;
    Pane second;
};

using Spans = std::vector<ColumnSpan>;

}  // namespace

TEST(PaneMarks, CoverWholeCharactersOfWhatIsShown) {
    const struct {
        const char* name;
        std::string first, second;
        // Spans run from the first column marked to the one after the last. "abcXdef" and
        // "abcYdef" share three characters at each end, which leaves {3, 4}. The two accented
        // letters share their first byte, so the bytes differ from offset 1, yet the span is {0,
        // 1}, the whole character.
        Spans inFirst, inSecond;
    } cases[] = {
        {"one byte different", "abcXdef", "abcYdef", {{3, 4}}, {{3, 4}}},
        {"different lengths", "abcXXdef", "abcYdef", {{3, 5}}, {{3, 4}}},
        {"a prefix: a mark at the end of the shorter", "abc", "abcdef", {{3, 3}}, {{3, 6}}},
        {"empty", "", "abc", {{0, 0}}, {{0, 3}}},
        {"a difference inside a UTF-8 character", "\xc3\xa9t", "\xc3\xa8t", {{0, 1}}, {{0, 1}}},
        {"a character past U+FFFF, two columns", "x\xf0\x9f\x98\x80y", "x\xf0\x9f\x98\x81y", {{1, 3}}, {{1, 3}}},
        {"Windows-1251", "\xcf\xf0\xe8", "\xcf\xf0\xe5", {{2, 3}}, {{2, 3}}},
        {"a tab is one character", "a\tb", "a\tc", {{2, 3}}, {{2, 3}}},
        {"a tab against a blank", "a\tb", "a b", {{1, 2}}, {{1, 2}}},
        {"a zero byte, shown as its symbol", std::string("a\0b", 3), "acb", {{1, 2}}, {{1, 2}}},
        {"several stretches", "the quick brown fox", "the quack brown fix", {{6, 7}, {17, 18}}, {{6, 7}, {17, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        pair.show({c.first}, {c.second});
        EXPECT_EQ(pair.first.editor.markedSpans(0), c.inFirst);
        EXPECT_EQ(pair.second.editor.markedSpans(0), c.inSecond);
    }
    // The lines that say there are no differences have no marks.
    Pair none;
    // marksOfLines stops at the first pair that agrees, so no mark is found here at all.
    none.show({"НЕТ расхождений!!!"}, {"НЕТ расхождений!!!"});
    EXPECT_TRUE(none.first.editor.markedSpans(0).empty());
    Pane alone;
    alone.setLines({"abc"});
    EXPECT_TRUE(alone.editor.markedSpans(0).empty()) << "a pane of its own has none";
}

TEST(PaneMarks, ArePaintedUnderTheSelectionAndTheText) {
    const struct {
        const char* name;
        std::string line, other;
        Position anchor, caret;
        // A character's left edge is 2 + 8 * column, so column 3 starts at 2 + 24 = 26. For "abc"
        // against "abXc" the mark is empty at column 2, whose edge is 18, and the bar of 2 pixels
        // straddles it from 17.
        std::vector<Rect> marks;  // in the first pane
        // Selecting columns 2 to 5 cuts the text into "ab", "cXd" and "ef", hence three runs after
        // the mark and the selection.
        std::string order;
    } cases[] = {
        // Characters 8 pixels wide, from a margin of 2.
        {"behind the characters", "abcXdef", "abcYdef", {}, {}, {{26, 0, 8, 16}}, "mt"},
        {"a blank's width at the end of the shorter", "abc", "abcdef", {}, {}, {{26, 0, 8, 16}}, "mt"},
        {"a narrow bar where the other has more", "abc", "abXc", {}, {}, {{17, 0, 2, 16}}, "mt"},
        {"the selection over them", "abcXdef", "abcYdef", {0, 2}, {0, 5}, {{26, 0, 8, 16}}, "msttt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        pair.show({c.line}, {c.other});
        pair.first.editor.select(c.anchor, c.caret);
        RecordingSink sink;
        pair.first.editor.paint(sink, 0, 16, false);
        EXPECT_EQ(sink.marks, c.marks);
        EXPECT_EQ(sink.order, c.order);
    }
}

TEST(PaneMarks, ArePaintedOnlyWhereTheyAreInView) {
    Pair pair;
    // A thousand characters of 8 pixels put the X some 8000 pixels to the right, far outside a
    // viewport of 300.
    const std::string longLine = repeat('a', 1000);
    pair.show({longLine + "X" + longLine, "short"}, {longLine + "Y" + longLine, "shirt"});
    RecordingSink atStart;
    pair.first.editor.paint(atStart, 0, 32, false);
    // "short" and "shirt" differ at column 2, so the mark is at 2 + 16 = 18, in the second row,
    // whose top is 16.
    EXPECT_EQ(atStart.marks, (std::vector<Rect>{{18, 16, 8, 16}})) << "only the short line's";
    // Putting the caret beside the X scrolls it into view, so the same mark is now painted.
    pair.first.editor.select({0, 1000}, {0, 1000});
    RecordingSink there;
    pair.first.editor.paint(there, 0, 16, false);
    ASSERT_EQ(there.marks.size(), 1u);
    EXPECT_EQ(there.marks[0].width, 8);
    EXPECT_GT(there.marks[0].left, 0);
    EXPECT_LT(there.marks[0].left, 300);
}

TEST(PaneMarks, AltDownAndAltUpGoFromStretchToStretchAcrossLines) {
    Pair pair;
    pair.show({"the quick brown fox", "abc", "same"}, {"the quack brown fix", "abcdef", "same"});
    Editor& pane = pair.first.editor;
    ASSERT_TRUE(pane.takesKey(Key::Down, kAlt));
    // The stops are the starts of the spans. The one at {1, 3} is empty, where "abc" ends and its
    // partner goes on, and still counts as a stop. The last press finds nothing further and leaves
    // the caret where it is.
    const Position forth[] = {{0, 6}, {0, 17}, {1, 3}, {1, 3}};
    for (const Position& expected : forth) {
        pair.first.press(Key::Down, kAlt);
        EXPECT_EQ(pane.caret(), expected);
    }
    EXPECT_FALSE(pane.canPerform(Command::NextDifference)) << "at the last one";
    const Position back[] = {{0, 17}, {0, 6}, {0, 6}};
    for (const Position& expected : back) {
        pair.first.press(Key::Up, kAlt);
        EXPECT_EQ(pane.caret(), expected);
    }
    EXPECT_FALSE(pane.canPerform(Command::PreviousDifference)) << "at the first one";
    // The caret stands at {0, 6} and goes to {0, 17}, so columns 6 to 16 of the first line are
    // selected.
    pair.first.press(Key::Down, kAltShift);
    EXPECT_EQ(pane.selectedText(), u"ick brown f") << "Shift takes the selection along";
    pane.select({2, 0}, {2, 0});
    pair.first.press(Key::Up, kAlt);
    EXPECT_EQ(pane.caret(), (Position{1, 3})) << "back from a line without marks";

    Pane alone;
    alone.setLines({"abc"});
    EXPECT_FALSE(alone.editor.takesKey(Key::Down, kAlt)) << "the window's, in a pane of its own";
}

TEST(PaneMarks, TheContextMenuOfAPairedPaneGoesToTheDifferencesAndTurnsMovingTogetherOff) {
    Pair pair;
    pair.first.editor.setReadOnly(true);
    pair.show({"abcX", "xyz"}, {"abcY", "xyw"});
    const auto items = pair.first.editor.contextMenu();
    std::vector<std::string> labels;
    std::string states;
    for (const MenuItem& item : items) {
        labels.emplace_back(item.label);
        // Three characters for each item: enabled or not, its check mark if it can have one, and
        // whether a separator precedes it.
        states += item.enabled ? '+' : '-';
        states += item.checkable ? (item.checked ? 'x' : 'o') : ' ';
        states += item.separatorBefore ? '|' : ' ';
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"&Копировать\tCtrl+C", "Выделить &всё\tCtrl+A",
                                                "&Следующее расхождение\tAlt+Down", "&Предыдущее расхождение\tAlt+Up",
                                                "Прокручивать в&месте"}));
    // Copying is off with nothing selected, and so is going to the previous difference with the
    // caret still at the start of the text.
    EXPECT_EQ(states, "-  + |+ |-  +x|");
    pair.first.editor.perform(Command::NextDifference);
    EXPECT_EQ(pair.first.editor.caret(), (Position{0, 3}));
    // This goes on to {1, 2}, where "xyz" and "xyw" differ, so that the step back has somewhere to
    // come from.
    pair.first.editor.perform(Command::NextDifference);
    pair.first.editor.perform(Command::PreviousDifference);
    EXPECT_EQ(pair.first.editor.caret(), (Position{0, 3}));
    pair.first.editor.perform(Command::Together);
    EXPECT_FALSE(pair.first.editor.together());
    EXPECT_FALSE(pair.second.editor.together()) << "off for both";
    EXPECT_FALSE(pair.second.editor.contextMenu().back().checked);
    pair.second.editor.perform(Command::Together);
    EXPECT_TRUE(pair.first.editor.together());

    Pane alone;
    alone.editor.setReadOnly(true);
    EXPECT_EQ(alone.editor.contextMenu().size(), 2u) << "a pane of its own has none of them";
}

TEST(PaneMarks, ThePairedPanesMoveTogether) {
    Pair pair;
    std::vector<std::string> lines, others;
    // Every pair differs, so marksOfLines goes through all hundred, and every line is wider than
    // the viewport, which leaves room to scroll sideways.
    for (int i = 0; i < 100; ++i) {
        lines.push_back(repeat('a', 200) + std::to_string(i));
        others.push_back(repeat('a', 150) + "b" + std::to_string(i));
    }
    pair.show(lines, others);
    Editor& one = pair.first.editor;
    Editor& other = pair.second.editor;
    const auto topOf = [](Editor& pane) { return pane.firstVisibleRow(); };

    // 12 rows in view.
    const struct {
        const char* name;
        // The moves build on one another: each starts from the rows and the caret the one before
        // it left.
        std::function<void()> move;
        std::size_t top;
        std::size_t caretLine;
    } moves[] = {
        {"the wheel", [&] { one.scrollRows(10); }, 10, 0},
        {"the bar", [&] { other.scrollVerticallyTo(30); }, 30, 0},
        {"the caret to another line",
         [&] {
             one.select({80, 3}, {80, 3});
         },
         80 - 12 + 1, 80},
        {"the keys", [&] { pair.first.press(Key::PageDown); }, 81, 92},
        {"the other's keys", [&] { pair.second.press(Key::Up); }, 81, 91},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        move.move();
        pair.settle();
        EXPECT_EQ(topOf(one), move.top);
        EXPECT_EQ(topOf(other), move.top);
        EXPECT_EQ(one.caret().line, move.caretLine) << "the carets on the same line";
        EXPECT_EQ(other.caret().line, move.caretLine);
    }
    EXPECT_GT(pair.second.clipboard.partnerMoves, 0) << "its shell was told";

    // Sideways, to the same offset.
    one.scrollPixels(500);
    // The other pane's lines are at least 152 characters, or 1216 pixels, so an offset of 500 is
    // within its reach too.
    pair.settle();
    EXPECT_EQ(other.horizontalBar().value, one.horizontalBar().value);
    // Not while together is off; and at once when it is on again.
    one.setTogether(false);
    one.scrollRows(-20);
    pair.settle();
    EXPECT_EQ(topOf(other), 81u);
    one.setTogether(true);
    pair.settle();
    // The tops are compared with each other and not with a number, so the test does not fix which
    // pane gives way.
    EXPECT_EQ(topOf(other), topOf(one));
}

TEST(PaneMarks, ClearingEitherPaneClearsTheMarksOfBoth) {
    Pair pair;
    pair.show({"abcX"}, {"abcY"});
    // Without marks to begin with, the check after clearing would pass without showing anything.
    ASSERT_FALSE(pair.second.editor.markedSpans(0).empty());
    pair.first.editor.clear();
    pair.settle();
    EXPECT_TRUE(pair.second.editor.markedSpans(0).empty());
}

TEST(PaneMarks, APaneTakesOverWhatItsPartnerMeasuredOfTheBeginningBothShare) {
    Pair pair;
    // 3 << 20 is 3,145,728 characters, three times the bound below, so a pane that walked the
    // whole line itself would exceed it.
    const std::string longLine = repeat('m', 3 << 20);
    pair.show({longLine + "X"}, {longLine + "Y"});
    pair.first.press(Key::End);
    pair.settle();
    // Read before the second pane is asked for its bar, so that nothing the question might walk is
    // counted.
    const std::uint64_t walkedByOther = pair.second.editor.columnsWalked();
    EXPECT_EQ(pair.second.editor.horizontalBar().value, pair.first.editor.horizontalBar().value);
    EXPECT_LT(walkedByOther, std::uint64_t{1} << 20) << "the shared beginning was not walked again";
    // And it measures as a pane of its own would.
    Pane alone;
    alone.setLines({longLine + "Y"});
    alone.press(Key::End);
    pair.second.press(Key::End);
    // Equal caret places at the end of the line show that the widths taken over add up to those
    // measured afresh.
    EXPECT_EQ(pair.second.editor.caretRect(), alone.editor.caretRect());
}
