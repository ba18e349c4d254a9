// Two Qt text panes paired as the window's difference panes are: the marks
// painted in the palette's colours, Alt+Down and Alt+Up, the context menu's
// items, the two moving together, and the marks as assistive technology
// reads them; real widgets and real events on the offscreen platform.

#include <QAccessible>

#include "TextPaneFixture.h"
#include "platform/toolkit/qt/TextPaneAccessible.h"
#include "platform/toolkit/text/pane/Tint.h"
#include "toolkit/text/MarksOfLines.h"

using namespace textpanetest;

namespace {

// The null for an object that is not a TextPane lets Qt go on to its other factories, so ordinary
// widgets keep their own interfaces.
QAccessibleInterface* paneInterface(const QString&, QObject* object) {
    auto* pane = qobject_cast<TextPane*>(object);
    return pane ? toolkit::qt::textPaneAccessible(pane) : nullptr;
}

// The second pane of the pair, beside the fixture's.
class TextPaneMarks : public TextPaneTest {
protected:
    // Both panes get one font, palette and size, so that a row and column mean the same place in
    // either. Only `pane` calls pairWith, yet the tests also drive the pair from `other`.
    void SetUp() override {
        TextPaneTest::SetUp();
        other.setFont(fixedFont());
        other.setPalette(plainPalette());
        other.resize(300, 200);
        other.show();
        pane.pairWith(other);
    }

    // The lines of both panes, and their marks as a run finds them.
    void show(const Lines& first, const Lines& second) {
        // Both panes are filled before the marks come, since the marks are places in these very
        // lines. They are handed to one pane only, and the tests look for them in both.
        pane.setLines(first);
        other.setLines(second);
        pane.appendMarks(marksOfLines(first, second));
    }

    // The box of columns [from, to) of row `row` in the viewport, a pixel in
    // from its edges.
    static QRect cells(int row, int from, int to) {
        const int height = QFontMetrics(fixedFont()).lineSpacing();
        // A character's advance may be a fraction of a pixel, so the left edge rounds up and the
        // right one down, which keeps neighbouring columns out. With an advance of 7.25, columns
        // [3, 4) give left = 2 + 22 = 24 and right = 2 + 29 = 31.
        const int left = 2 + static_cast<int>(std::ceil(from * charWidth()));
        const int right = 2 + static_cast<int>(std::floor(to * charWidth()));
        // A QRect made of two points includes both, hence the 2 taken off at the right and the
        // bottom: with left 24 and right 31 the box covers x from 25 to 29.
        return QRect(QPoint(left + 1, row * height + 1), QPoint(right - 2, (row + 1) * height - 2));
    }

    // As a member of the derived fixture it is destroyed before `pane`, so of the two paired panes
    // this one goes first.
    TextPane other;
};

// Works out the expected tint from the palette alone, without asking a pane, so that markTint() of
// the pane has something independent to be compared with.
QColor tintOf(const QPalette& palette) {
    const auto rgb = [](const QColor& colour) {
        return toolkit::pane::Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                                  static_cast<std::uint8_t>(colour.blue())};
    };
    const auto tint =
        toolkit::pane::markTint(rgb(palette.color(QPalette::Base)), rgb(palette.color(QPalette::Highlight)),
                                rgb(palette.color(QPalette::Text)));
    return QColor(tint.red, tint.green, tint.blue);
}

}  // namespace

TEST_F(TextPaneMarks, AreDrawnOnTheHighlightFadedIntoTheBaseAndTheSelectionOverThem) {
    // The first lines differ in column 3 only. The second line of `pane` is a prefix of its
    // partner, so it has no character of its own to carry the mark at column 3.
    show({"abcXdef", "abc"}, {"abcYdef", "abcdef"});
    const QColor tint = pane.markTint();
    EXPECT_EQ(tint, tintOf(plainPalette()));
    // Were the tint equal to the base, each search for it below would be met by plain background.
    EXPECT_NE(tint, kBase);
    QImage image = shot(pane);
    EXPECT_TRUE(hasColour(image, tint, cells(0, 3, 4))) << "the X that differs";
    EXPECT_FALSE(hasColour(image, tint, cells(0, 0, 3))) << "what agrees before it";
    EXPECT_FALSE(hasColour(image, tint, cells(0, 4, 7))) << "and after it";
    EXPECT_TRUE(hasColour(image, tint, cells(1, 3, 4))) << "a blank's width at the end of the shorter line";
    EXPECT_TRUE(hasColour(shot(other), tint, cells(1, 3, 6))) << "what the longer has more";

    // Columns 2 to 5 take in the X at column 3 with a neighbour on either side, so its whole cell
    // lies inside the selection.
    pane.setSelection({0, 2}, {0, 5});
    image = shot(pane);
    EXPECT_FALSE(hasColour(image, tint, cells(0, 3, 4))) << "the selection over the mark";
    EXPECT_TRUE(hasColour(image, kHighlight, cells(0, 3, 4)));

    // In a theme of high contrast the tint still tells itself from the base,
    // and the text on it reads.
    QPalette dark;
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0, 255, 255));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    pane.setPalette(dark);
    // Setting the caret drops the selection made above, which would otherwise still cover the
    // mark.
    pane.setCaretPosition({0, 0});
    const QColor darkTint = pane.markTint();
    EXPECT_TRUE(hasColour(shot(pane), darkTint, cells(0, 3, 4)));
    const auto rgb = [](const QColor& c) {
        return toolkit::pane::Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                  static_cast<std::uint8_t>(c.blue())};
    };
    // The two bounds pull against each other: a brighter tint stands out more from the black base
    // but leaves less contrast to the white text.
    EXPECT_GE(toolkit::pane::contrast(rgb(darkTint), rgb(Qt::white)), 4.5);
    EXPECT_GE(toolkit::pane::contrast(rgb(darkTint), rgb(Qt::black)), 1.15);
}

TEST_F(TextPaneMarks, AltDownAndAltUpMoveTheCaretToTheMarksAndScrollThemIntoView) {
    // Column 200 lies far outside a pane 300 pixels wide, so the first mark can't be reached
    // without scrolling sideways. The second one is at column 2 of the next line.
    show({repeat('a', 200) + "X", "abc"}, {repeat('a', 200) + "Y", "abd"});
    QTest::keyClick(&pane, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 200}));
    EXPECT_GT(pane.horizontalScrollBar()->value(), 0) << "scrolled to it";
    EXPECT_TRUE(QRect(QPoint(0, 0), pane.viewport()->size()).contains(pane.caretRect().center()));
    QTest::keyClick(&pane, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 2}));
    QTest::keyClick(&pane, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 2})) << "at the last one nothing moves";
    QTest::keyClick(&pane, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 200}));
    EXPECT_EQ(other.caretPosition().line, 0u) << "the other pane came along";
    EXPECT_EQ(other.horizontalScrollBar()->value(), pane.horizontalScrollBar()->value());
}

TEST_F(TextPaneMarks, TheMenuGoesToTheDifferencesAndTurnsMovingTogetherOffAndOn) {
    pane.setReadOnly(true);
    show({"abcX"}, {"abcY"});
    MenuSeen seen = openContextMenu(pane);
    EXPECT_EQ(seen.items, (QStringList{QStringLiteral(u"&Копировать\tCtrl+C"), QStringLiteral(u"Выделить &всё\tCtrl+A"),
                                       QStringLiteral(u"&Следующее расхождение\tAlt+Down"),
                                       QStringLiteral(u"&Предыдущее расхождение\tAlt+Up"),
                                       QStringLiteral(u"Прокручивать в&месте")}));
    // Copying is off because nothing is selected. The caret stands at the start of the line,
    // before the only mark at column 3, so there is a next difference but no previous one.
    EXPECT_EQ(seen.enabled, (QList<bool>{false, true, true, false, true}));
    EXPECT_EQ(seen.checked, (QList<bool>{false, false, false, false, true}));
    EXPECT_FALSE(pane.editor().together()) << "moving together was picked: off";
    // openContextMenu reads the items before it picks the last, so `seen` holds the state from
    // before the switch. This second call therefore reads "off" and then turns moving together on
    // again.
    seen = openContextMenu(other);
    EXPECT_EQ(seen.checked.back(), false) << "off in the other pane too";
    EXPECT_TRUE(pane.editor().together());
}

TEST_F(TextPaneMarks, ThePanesMoveTogetherByTheirBarsTheWheelAndTheKeys) {
    Lines lines, others;
    for (int i = 0; i < 200; ++i) {
        lines.push_back(repeat('a', 100) + std::to_string(i));
        others.push_back(repeat('a', 100) + "b" + std::to_string(i));
    }
    show(lines, others);
    pane.verticalScrollBar()->setValue(40);
    EXPECT_EQ(other.firstVisibleRow(), 40u) << "the bar";
    // An angle delta of -120 is one notch of a common wheel, turned down. The event goes to the
    // viewport, where a scroll area receives its wheel events.
    QWheelEvent wheel(QPointF(10, 10), pane.viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &wheel);
    EXPECT_EQ(other.firstVisibleRow(), pane.firstVisibleRow()) << "the wheel";
    EXPECT_GT(other.firstVisibleRow(), 40u);
    other.horizontalScrollBar()->setValue(30);
    EXPECT_EQ(pane.horizontalScrollBar()->value(), 30) << "sideways, from the other";
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(other.caretPosition().line, 199u) << "the keys: the caret to the last line";
    EXPECT_EQ(other.firstVisibleRow(), pane.firstVisibleRow());
}

namespace {

class TextPaneMarksRead : public TextPaneMarks {
protected:
    void SetUp() override {
        // The factory has to be in place before the panes are shown: Qt keeps the first interface
        // made for an object, so one asked for earlier would stay.
        QAccessible::installFactory(&paneInterface);
        TextPaneMarks::SetUp();
    }
    // Factories belong to the whole process, so one left installed would also serve the tests that
    // run afterwards.
    void TearDown() override { QAccessible::removeFactory(&paneInterface); }
};

}  // namespace

TEST_F(TextPaneMarksRead, AssistiveTechnologyReadsTheMarksAsTheirBackground) {
    show({"abcXdef", "abc", "x"}, {"abcYdef", "abcdef", "y"});
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&pane)->textInterface();
    ASSERT_NE(text, nullptr);
    const QColor tint = pane.markTint();
    const QString marked =
        QStringLiteral("background-color:rgb(%1,%2,%3);").arg(tint.red()).arg(tint.green()).arg(tint.blue());
    // "abcXdef\nabc\nx": the X, the second line's end, and the x.
    const struct {
        // Offsets count one line feed between lines: "abcXdef" takes 0 to 6, its line feed 7,
        // "abc" 8 to 10, its line feed 11, and "x" 12. The mark at the end of the second line thus
        // falls on offset 11. Runs also end where a line does, so 4 to 8 and 8 to 11 stay apart
        // though both are plain, as do the two marked ones at 11 and 12.
        int offset;
        QString attributes;
        int start;
        int end;
    } runs[] = {
        {0, {}, 0, 3}, {3, marked, 3, 4}, {5, {}, 4, 8}, {9, {}, 8, 11}, {11, marked, 11, 12}, {12, marked, 12, 13},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.offset);
        // No run starts or ends at -1, so a call that leaves these unset fails the checks.
        int start = -1, end = -1;
        EXPECT_EQ(text->attributes(run.offset, &start, &end), run.attributes);
        EXPECT_EQ(start, run.start);
        EXPECT_EQ(end, run.end);
    }
}
