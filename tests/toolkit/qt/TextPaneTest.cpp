// The Qt text pane's content, painting in the palette's colours and with
// the focus, word wrap in a real font at the widget's width, and its modes:
// what the shell does beside routing input to the core (whose tables test
// wrapping and moving through rows, tests/toolkit/text/pane).

#include "TextPaneFixture.h"

using namespace textpanetest;

namespace {

// ---- Content

TEST_F(TextPaneTest, LinesReadBackAsTheBytesAppended) {
    // The zero byte needs an explicit length, as a plain literal would end at it. The line feed
    // inside a line must not split it, which the line count below would show.
    const Lines cases{
        "",
        "plain",
        bytes("a\0b", 3),
        "\xff\xfe not UTF-8",
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",  // UTF-8
        "\xcf\xf0\xe8\xe2\xe5\xf2",                          // Windows-1251
        "bare\nline feed",
        "tab\there",
        "\xed\xa0\x80 a surrogate in UTF-8 form",
    };
    toolkit::LineStore batch;
    for (const auto& line : cases) {
        pane.appendLine(line);
        batch.append(line);
    }
    pane.appendLines(batch);

    ASSERT_EQ(pane.lineCount(), 2 * cases.size());
    for (std::size_t i = 0; i < pane.lineCount(); ++i) EXPECT_EQ(pane.line(i), cases[i % cases.size()]) << i;
    // An index just past the last line reads as an empty line.
    EXPECT_EQ(pane.line(pane.lineCount()), "");
}

TEST_F(TextPaneTest, ClearAndSetLinesReplaceEverything) {
    pane.appendLine("one");
    // Column 3 would also be valid in "two", so the caret at {0, 0} afterwards shows a reset
    // rather than a clamp to the new text.
    pane.setCaretPosition({0, 3});
    pane.setLines({"two", "three"});
    EXPECT_EQ(contentOf(pane), (Lines{"two", "three"}));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 0}));

    pane.clear();
    EXPECT_EQ(pane.lineCount(), 0u);
    EXPECT_EQ(pane.rowCount(), 1u);  // the empty row the caret stands on
    pane.appendLine("four");
    EXPECT_EQ(contentOf(pane), (Lines{"four"}));
}

TEST_F(TextPaneTest, LinesShowAsDisplayTextGivesThem) {
    struct Case {
        std::string bytes;
        QString shown;
    };
    // Bytes that are not valid UTF-8 are shown as Windows-1251, so two different byte strings give
    // the same word. Control characters appear as their symbols from U+2400 up: 0 as U+2400 and 10
    // as U+240A.
    const std::vector<Case> cases{
        {"plain", QStringLiteral("plain")},
        {"\xd0\x9f\xd1\x80\xd0\xb8", QStringLiteral(u"При")},
        {"\xcf\xf0\xe8", QStringLiteral(u"При")},
        {"\xff", QStringLiteral(u"я")},
        {bytes("a\0b", 3), QStringLiteral(u"a\u2400b")},
        {"a\nb", QStringLiteral(u"a\u240Ab")},
        {"\xf0\x9f\x98\x80", QStringLiteral(u"\U0001F600")},
    };
    for (const auto& c : cases) pane.appendLine(c.bytes);
    // One row for each line, so that row i is case i; the line feed inside a line makes no row of
    // its own.
    ASSERT_EQ(pane.rowCount(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(pane.rowText(i), cases[i].shown) << i;
}

TEST_F(TextPaneTest, OnlyLinesShownOrMeasuredAreDecoded) {
    toolkit::LineStore batch;
    for (int i = 0; i < 100'000; ++i) batch.append("line " + std::to_string(i));
    // The counter runs on for the pane's whole life, so only its growth from here is compared.
    const std::size_t before = pane.decodeCount();
    pane.appendLines(batch);
    pane.viewport()->repaint();
    // The rows that fit whole and one cut off at the bottom: a viewport 190 high with rows of 14
    // gives 13 + 1 = 14.
    const std::size_t visible =
        static_cast<std::size_t>(pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing()) + 1;
    EXPECT_LE(pane.decodeCount() - before, visible + 1);  // the rows shown and the longest line

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    pane.viewport()->repaint();
    // Of the `visible` rows the last may be cut off, so visible - 1 fit whole and the lowest of
    // them is visible - 2 below the first.
    EXPECT_EQ(pane.rowText(pane.firstVisibleRow() + visible - 2), QStringLiteral("line 99999"));
    EXPECT_LE(pane.decodeCount() - before, 3 * visible);
}

TEST_F(TextPaneTest, PaintsVisibleRowsWithPaletteAndSelection) {
    // hasColour wants an exact match, so the glyphs must have at least one pixel that smoothing
    // has not blended with the background.
    pane.setLines({"MMMM", "MMMM"});
    const int rowHeight = QFontMetrics(fixedFont()).lineSpacing();
    const QRect firstRows(0, 0, 100, 2 * rowHeight);
    const QRect below(0, 2 * rowHeight + 1, pane.viewport()->width(), pane.viewport()->height() - 2 * rowHeight - 1);

    QImage image = shot(pane);
    EXPECT_TRUE(hasColour(image, kText, firstRows));
    EXPECT_FALSE(hasColour(image, kHighlight, image.rect()));
    EXPECT_FALSE(hasColour(image, kText, below));

    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    image = shot(pane);
    EXPECT_TRUE(hasColour(image, kHighlight, firstRows));
    EXPECT_TRUE(hasColour(image, kHighlightedText, firstRows));
    EXPECT_FALSE(hasColour(image, kHighlight, below));
}

TEST_F(TextPaneTest, CaretIsDrawnOnlyWithFocus) {
    // The lines are empty so that nothing but the caret can put the text colour into its
    // rectangle.
    pane.setLines({"", ""});
    pane.setReadOnly(true);
    pane.setCaretPosition({1, 0});
    const QRect caret = pane.caretRect();
    EXPECT_TRUE(hasColour(shot(pane), kText, caret));

    // The rectangle was taken while the pane had focus. Activating another window takes effect
    // through the event loop, hence the wait before the second picture.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(pane.hasFocus());
    EXPECT_FALSE(hasColour(shot(pane), kText, caret));
}

TEST_F(TextPaneTest, HorizontalRangeWidensWhenAWiderLineIsPainted) {
    // The longest line in bytes is narrower than the tabbed one further down.
    toolkit::LineStore batch;
    // This line is the longest at 30 bytes. The tabbed one has only 11, yet its eight tabs reach
    // 64 columns and "end" brings it to 67, so its width is found only once it is painted.
    batch.append(repeat('m', 30));
    for (int i = 0; i < 200; ++i) batch.append("x");
    batch.append("\t\t\t\t\t\t\t\tend");
    pane.appendLines(batch);
    const int narrowRange = pane.horizontalScrollBar()->maximum();

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    pane.viewport()->repaint();
    EXPECT_GT(pane.horizontalScrollBar()->maximum(), narrowRange);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));
}

TEST_F(TextPaneTest, FarAlongALongLineCaretClicksAndTextAgree) {
    std::string digits;
    while (digits.size() < 50'000) digits += "0123456789";
    pane.setLines({"short", digits});
    pane.setCaretPosition({1, 40'003});
    ASSERT_GT(pane.horizontalScrollBar()->value(), 0);
    const QRect caret = pane.caretRect();
    EXPECT_TRUE(pane.viewport()->rect().contains(caret));
    // The caret stands three advances right of a column that is a multiple of ten.
    pane.setCaretPosition({1, 40'000});
    // Comparing the two carets cancels out the margin and the scroll offset, but only while the
    // view stays put between them; three columns to the left is still in view.
    EXPECT_NEAR(caret.left() - pane.caretRect().left(), 3 * charWidth(), 1.0);

    // The click turns pixels into a column, the reverse of what caretRect does, so the two must
    // agree even this far along the line.
    clickAt({1, 40'007});
    EXPECT_EQ(pane.caretPosition(), (Position{1, 40'007}));
    // "short" has five characters, so the caret stops at its end. The column it came from is
    // remembered, and Down returns to 40,007 instead of 5.
    QTest::keyClick(&pane, Qt::Key_Up);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 5}));
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 40'007}));

    const int rowHeight = QFontMetrics(fixedFont()).lineSpacing();
    EXPECT_TRUE(hasColour(shot(pane), kText, QRect(0, rowHeight, pane.viewport()->width(), rowHeight)));
}

TEST_F(TextPaneTest, TabsStopEveryEightAverageWidths) {
    // A tab runs to the next stop and is not a fixed width: after "abc" it still ends at the first
    // stop, while eight characters already fill that one and the tab ends at the second.
    pane.setLines({"\tx", "abc\tx", concat({repeat('a', 8), "\tx"})});
    const qreal tabWidth = 8 * QFontMetricsF(fixedFont()).averageCharWidth();
    const struct {
        Position position;
        qreal stops;
    } cases[] = {{{0, 1}, 1}, {{1, 4}, 1}, {{2, 9}, 2}};
    // Distances are taken from the caret at column 0, so the left margin drops out.
    pane.setCaretPosition({0, 0});
    const int left = pane.caretRect().left();
    for (const auto& c : cases) {
        pane.setCaretPosition(c.position);
        EXPECT_NEAR(pane.caretRect().left() - left, c.stops * tabWidth, 1.0) << c.position.line;
    }
}

// ---- Word wrap

TEST_F(TextPaneTest, MegabytesLongLineWrapsIntoTheExpectedRows) {
    resizeTo(401, 200);
    pane.setWordWrap(true);
    const std::string list = numberList();
    // The list is 6,888,896 characters long and has no blank, so each row but the last is expected
    // to hold exactly k characters.
    pane.setLines({list});
    const std::size_t k = charsPerRow();
    // This and the next check must come before anything runs the event loop, which would carry the
    // layout forward.
    EXPECT_TRUE(pane.layingOut()) << "laid out in pieces, from the event loop";
    EXPECT_EQ(pane.rowText(0), fromUtf8(list.substr(0, k))) << "the first rows show meanwhile";
    QTRY_VERIFY_WITH_TIMEOUT(!pane.layingOut(), 30000);
    // Division rounded up, for a last row that is only partly filled: with k = 50 the list takes
    // 137,778 rows.
    const std::size_t rows = (list.size() + k - 1) / k;
    ASSERT_EQ(pane.rowCount(), rows);
    for (const std::size_t row : {std::size_t{0}, std::size_t{1}, rows / 2, rows - 2, rows - 1})
        EXPECT_EQ(pane.rowText(row), fromUtf8(list.substr(row * k, k))) << row;

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{0, list.size()}));
    // At the end of the text the last row stands at the bottom, so the first visible row and the
    // rows that fit whole add up to all of them.
    EXPECT_EQ(pane.firstVisibleRow() + pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing(), rows);
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pane.firstVisibleRow(), 0u);
}

TEST_F(TextPaneTest, WrapFollowsWidthAndContent) {
    pane.setWordWrap(true);
    pane.setLines({repeat('x', 1000)});
    const std::size_t narrow = pane.rowCount();
    // A line this short is laid out at once, so the row count is right without waiting. With 40
    // characters a row, 1000 make 25 rows.
    EXPECT_EQ(narrow, (1000 + charsPerRow() - 1) / charsPerRow());

    resizeTo(500, 200);
    EXPECT_EQ(pane.rowCount(), (1000 + charsPerRow() - 1) / charsPerRow());
    EXPECT_LT(pane.rowCount(), narrow);

    // Typing a blank makes a break there.
    const std::size_t k = charsPerRow();
    // With no blank the line breaks after k characters and leaves 4. A blank typed at column 4
    // moves the break there, and the k characters after it fill the second row exactly.
    pane.setLines({repeat('x', k + 4)});
    pane.setCaretPosition({0, 4});
    QTest::keyClick(&pane, Qt::Key_Space);
    EXPECT_EQ(rowsOf(pane), (std::vector<QString>{fromUtf8(concat({repeat('x', 4), " "})), fromUtf8(repeat('x', k))}));

    pane.setWordWrap(false);
    EXPECT_EQ(pane.rowCount(), 1u);
    pane.setWordWrap(true);
    EXPECT_EQ(pane.rowCount(), 2u);
}

// ---- Modes

TEST_F(TextPaneTest, ModesSetScrollBarsAndCursor) {
    pane.setScrollBars(false, true);
    EXPECT_EQ(pane.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(pane.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(pane.verticalScrollBar()->isVisible());  // shown with nothing to scroll
    EXPECT_FALSE(pane.horizontalScrollBar()->isVisible());
    pane.setScrollBars(true, false);
    EXPECT_TRUE(pane.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(pane.verticalScrollBar()->isVisible());

    // Without scroll bars the view still follows the caret.
    Lines lines(100, "line");
    // The vertical bar is hidden at this point, so the view has to move without it being shown.
    pane.setLines(lines);
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(pane.firstVisibleRow(), 0u);

    EXPECT_EQ(pane.viewport()->cursor().shape(), Qt::IBeamCursor);
    pane.setArrowCursor(true);
    EXPECT_EQ(pane.viewport()->cursor().shape(), Qt::ArrowCursor);
    pane.setArrowCursor(false);
    EXPECT_EQ(pane.viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(pane.focusPolicy(), Qt::StrongFocus);
}

}  // namespace

int main(int argc, char** argv) {
    // Set only when the caller has chosen no platform, and before the QApplication is made, since
    // that is when Qt reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // It must exist before the first widget and outlive the last, so it is created ahead of the
    // tests, whose fixtures hold panes. It also takes Qt's own arguments out before GoogleTest
    // reads the rest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
