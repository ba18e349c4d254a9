// Which characters a pane asks its font for: only those that a line it
// lays out shows, so that symbols only a fallback font has (a zero byte's,
// a line feed's) cost nothing until a line holds them.

#include <gtest/gtest.h>

#include "PaneFixture.h"
#include "platform/toolkit/text/DisplayText.h"

using namespace panetest;

TEST(PaneMeasuring, OnlyTheCharactersOfTheLinesLaidOutAreMeasured) {
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
        Pane pane(wrap);
        // ASCII, and bytes that are no UTF-8: Windows-1251, a byte a character.
        pane.setLines({"____ ab", "x \xC0\xE0 y"});
        pane.paintedRows();
        pane.press(Key::End);
        pane.press(Key::Down);
        pane.press(Key::End);
        for (const char32_t shown : {U'_', U'a', U'x', U'\u0410', U'\u0430'})
            EXPECT_EQ(pane.metrics.asked.count(shown), 1u);
        for (const char32_t unshown :
             {char32_t{toolkit::kZeroByteSymbol}, char32_t{toolkit::kLineFeedSymbol}, U'\uFFFD', U'\u0001', U'\u2116'})
            EXPECT_EQ(pane.metrics.asked.count(unshown), 0u) << std::hex << static_cast<unsigned>(unshown);

        pane.setLines({std::string("a\0b\nc", 5), "\x98\xC0"});
        const std::vector<std::u16string> rows = pane.paintedRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], u"a\u2400b\u240Ac") << "shown with the symbols";
        EXPECT_EQ(rows[1], u"\uFFFD\u0410");
        for (const char32_t shown : {char32_t{toolkit::kZeroByteSymbol}, char32_t{toolkit::kLineFeedSymbol}, U'\uFFFD'})
            EXPECT_EQ(pane.metrics.asked.count(shown), 1u) << "measured once shown";
        EXPECT_EQ(pane.editor.caretRect().left, 2) << "at the start";
    }
}

TEST(PaneMeasuring, ALongLinesBytesAreMeasuredAsItsWalkReachesThem) {
    // Narrow characters, and ones so wide that a stretch's advances add up
    // past what a byte not measured yet takes away.
    for (const int narrow : {8, 1000}) {
        SCOPED_TRACE(narrow);
        Pane pane;
        pane.metrics.narrow = narrow;
        pane.metrics.widths[U'\u0410'] = 13;
        pane.metrics.widths[toolkit::kZeroByteSymbol] = 2000;  // wider than two bytes a look-up can add up
        pane.editor.setFont(pane.metrics);
        std::string line(300'000, 'x');
        line[100'000] = '\xC0';  // no UTF-8: a byte a character
        line[250'000] = '\0';
        pane.setLines({"first", line});
        pane.paintedRows();
        EXPECT_EQ(pane.metrics.asked.count(toolkit::kZeroByteSymbol), 0u) << "not shown yet";
        pane.editor.select({1, 0}, {1, 0});
        pane.press(Key::End);
        EXPECT_EQ(pane.editor.caret(), (Position{1, line.size()}));
        EXPECT_EQ(pane.metrics.asked.count(toolkit::kZeroByteSymbol), 1u);
        const ScrollBar bar = pane.editor.horizontalBar();
        EXPECT_EQ(bar.value, bar.maximum);
        EXPECT_EQ(bar.maximum, static_cast<int>((line.size() - 2) * narrow + 13 + 2000 + 3 - 300));
        pane.press(Key::Home);
        pane.press(Key::End);
        EXPECT_EQ(pane.editor.horizontalBar(), bar) << "walked again alike";
    }
}
