// The text pane as a user and the program meet it: real widgets on the
// offscreen platform, driven by real key and mouse events.
//
// Panes use DejaVu Sans Mono at 12 px, so that every character has one
// advance and rows can be counted in characters.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <vector>

#include "platform/toolkit/DisplayText.h"
#include "platform/toolkit/LineStore.h"
#include "platform/toolkit/qt/TextPane.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using toolkit::qt::TextPane;
using Position = TextPane::Position;
using Lines = std::vector<std::string>;

const QColor kBase(255, 255, 255);
const QColor kText(0, 0, 0);
const QColor kHighlight(0, 0, 255);
const QColor kHighlightedText(255, 255, 0);

QFont fixedFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    return font;
}

qreal charWidth() { return QFontMetricsF(fixedFont()).horizontalAdvance(QLatin1Char('0')); }

QPalette plainPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, kBase);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::Highlight, kHighlight);
    palette.setColor(QPalette::HighlightedText, kHighlightedText);
    return palette;
}

Lines contentOf(const TextPane& pane) {
    Lines lines;
    for (std::size_t i = 0; i < pane.lineCount(); ++i) lines.emplace_back(pane.line(i));
    return lines;
}

std::vector<QString> rowsOf(TextPane& pane) {
    std::vector<QString> rows;
    for (std::size_t i = 0; i < pane.rowCount(); ++i) rows.push_back(pane.rowText(i));
    return rows;
}

std::string bytes(const char* text, std::size_t size) { return std::string(text, size); }

std::string repeat(char c, std::size_t count) { return std::string(count, c); }

std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const auto piece : pieces) text += piece;
    return text;
}

std::string numberList() {
    std::string text;
    for (int i = 1; i <= 1'000'000; ++i) (text += std::to_string(i)) += ',';
    return text;
}

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool hasColour(const QImage& image, const QColor& colour, const QRect& area) {
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

QImage shot(TextPane& pane) { return pane.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Types `text` one character a key, as a keyboard with those keys would.
void typeText(QWidget& widget, const QString& text) {
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const auto key = code < 0x10000 ? static_cast<Qt::Key>(character.toUpper().at(0).unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &widget, key, character, Qt::NoModifier);
    }
}

// Sends one key press and tells whether the pane took it.
bool pressTaken(TextPane& pane, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    event.ignore();
    QApplication::sendEvent(&pane, &event);
    return event.isAccepted();
}

class TextPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        pane.setFont(fixedFont());
        pane.setPalette(plainPalette());
        pane.resize(300, 200);
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
        pane.setFocus();
        ASSERT_TRUE(pane.hasFocus());
        ASSERT_TRUE(QFontInfo(pane.font()).fixedPitch()) << "DejaVu Sans Mono is needed";
    }

    void resizeTo(int width, int height) {
        pane.resize(width, height);
        for (int i = 0; i < 100 && pane.size() != QSize(width, height); ++i) QTest::qWait(5);
        ASSERT_EQ(pane.size(), QSize(width, height));
    }

    // Characters that fit in one row of word wrap.
    std::size_t charsPerRow() const { return static_cast<std::size_t>(std::floor(pane.wrapWidth() / charWidth())); }

    void clickAt(Position position, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, modifiers, pointOf(position));
    }

    // Where the caret would stand at `position`; the caret goes back after.
    QPoint pointOf(Position position) {
        const Position caret = pane.caretPosition();
        const Position anchor = pane.anchorPosition();
        pane.setCaretPosition(position);
        const QPoint point = pane.caretRect().center();
        pane.setSelection(anchor, caret);
        return point;
    }

    TextPane pane;
};

// ---- Content

TEST_F(TextPaneTest, LinesReadBackAsTheBytesAppended) {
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
    EXPECT_EQ(pane.line(pane.lineCount()), "");
}

TEST_F(TextPaneTest, ClearAndSetLinesReplaceEverything) {
    pane.appendLine("one");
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
    ASSERT_EQ(pane.rowCount(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(pane.rowText(i), cases[i].shown) << i;
}

TEST_F(TextPaneTest, OnlyLinesShownOrMeasuredAreDecoded) {
    toolkit::LineStore batch;
    for (int i = 0; i < 100'000; ++i) batch.append("line " + std::to_string(i));
    const std::size_t before = pane.decodeCount();
    pane.appendLines(batch);
    pane.viewport()->repaint();
    const std::size_t visible = static_cast<std::size_t>(pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing()) + 1;
    EXPECT_LE(pane.decodeCount() - before, visible + 1);  // the rows shown and the longest line

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    pane.viewport()->repaint();
    EXPECT_EQ(pane.rowText(pane.firstVisibleRow() + visible - 2), QStringLiteral("line 99999"));
    EXPECT_LE(pane.decodeCount() - before, 3 * visible);
}

TEST_F(TextPaneTest, PaintsVisibleRowsWithPaletteAndSelection) {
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
    pane.setLines({"", ""});
    pane.setReadOnly(true);
    pane.setCaretPosition({1, 0});
    const QRect caret = pane.caretRect();
    EXPECT_TRUE(hasColour(shot(pane), kText, caret));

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
    EXPECT_NEAR(caret.left() - pane.caretRect().left(), 3 * charWidth(), 1.0);

    clickAt({1, 40'007});
    EXPECT_EQ(pane.caretPosition(), (Position{1, 40'007}));
    QTest::keyClick(&pane, Qt::Key_Up);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 5}));
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 40'007}));

    const int rowHeight = QFontMetrics(fixedFont()).lineSpacing();
    EXPECT_TRUE(hasColour(shot(pane), kText, QRect(0, rowHeight, pane.viewport()->width(), rowHeight)));
}

TEST_F(TextPaneTest, TabsStopEveryEightAverageWidths) {
    pane.setLines({"\tx", "abc\tx", concat({repeat('a', 8), "\tx"})});
    const qreal tabWidth = 8 * QFontMetricsF(fixedFont()).averageCharWidth();
    const struct {
        Position position;
        qreal stops;
    } cases[] = {{{0, 1}, 1}, {{1, 4}, 1}, {{2, 9}, 2}};
    pane.setCaretPosition({0, 0});
    const int left = pane.caretRect().left();
    for (const auto& c : cases) {
        pane.setCaretPosition(c.position);
        EXPECT_NEAR(pane.caretRect().left() - left, c.stops * tabWidth, 1.0) << c.position.line;
    }
}

// ---- Word wrap

TEST_F(TextPaneTest, WrapBreaksAtTheLastBlankThatFitsElseByCharacters) {
    pane.setWordWrap(true);
    const std::size_t k = charsPerRow();
    ASSERT_GT(k, 12u);
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"fits", repeat('x', k), {repeat('x', k)}},
        {"one too many", repeat('x', k + 1), {repeat('x', k), "x"}},
        {"word moves down", concat({repeat('x', k - 3), " yyyyy"}), {concat({repeat('x', k - 3), " "}), "yyyyy"}},
        {"last of two blanks", concat({"aa bb ", repeat('c', k - 2)}), {"aa bb ", repeat('c', k - 2)}},
        {"blank hangs at the edge", concat({repeat('x', k), " yy"}), {concat({repeat('x', k), " "}), "yy"}},
        {"no blanks", repeat('z', 3 * k), {repeat('z', k), repeat('z', k), repeat('z', k)}},
        {"blank then characters", concat({"ab ", repeat('z', 2 * k)}), {"ab ", repeat('z', k), repeat('z', k)}},
        {"tab is a blank of its width", concat({"\t", repeat('x', k - 7)}), {"\t", repeat('x', k - 7)}},
        {"tab and text that fit", concat({"\t", repeat('x', k - 8)}), {concat({"\t", repeat('x', k - 8)})}},
        {"empty", "", {""}},
    };
    for (const auto& c : cases) {
        pane.setLines({c.line});
        std::vector<QString> expected;
        for (const auto& row : c.rows) expected.push_back(fromUtf8(row));
        EXPECT_EQ(rowsOf(pane), expected) << c.name;
    }
}

TEST_F(TextPaneTest, MegabytesLongLineWrapsIntoTheExpectedRows) {
    resizeTo(401, 200);
    pane.setWordWrap(true);
    const std::string list = numberList();
    pane.setLines({list});
    const std::size_t k = charsPerRow();
    const std::size_t rows = (list.size() + k - 1) / k;
    ASSERT_EQ(pane.rowCount(), rows);
    for (const std::size_t row : {std::size_t{0}, std::size_t{1}, rows / 2, rows - 2, rows - 1})
        EXPECT_EQ(pane.rowText(row), fromUtf8(list.substr(row * k, k))) << row;

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{0, list.size()}));
    EXPECT_EQ(pane.firstVisibleRow() + pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing(), rows);
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pane.firstVisibleRow(), 0u);
}

TEST_F(TextPaneTest, WrapFollowsWidthAndContent) {
    pane.setWordWrap(true);
    pane.setLines({repeat('x', 1000)});
    const std::size_t narrow = pane.rowCount();
    EXPECT_EQ(narrow, (1000 + charsPerRow() - 1) / charsPerRow());

    resizeTo(500, 200);
    EXPECT_EQ(pane.rowCount(), (1000 + charsPerRow() - 1) / charsPerRow());
    EXPECT_LT(pane.rowCount(), narrow);

    // Typing a blank makes a break there.
    const std::size_t k = charsPerRow();
    pane.setLines({repeat('x', k + 4)});
    pane.setCaretPosition({0, 4});
    QTest::keyClick(&pane, Qt::Key_Space);
    EXPECT_EQ(rowsOf(pane), (std::vector<QString>{fromUtf8(concat({repeat('x', 4), " "})), fromUtf8(repeat('x', k))}));

    pane.setWordWrap(false);
    EXPECT_EQ(pane.rowCount(), 1u);
    pane.setWordWrap(true);
    EXPECT_EQ(pane.rowCount(), 2u);
}

TEST_F(TextPaneTest, KeysMoveThroughWrappedRows) {
    pane.setWordWrap(true);
    const std::size_t k = charsPerRow();
    pane.setLines({repeat('a', 2 * k + 5), "next"});
    pane.setCaretPosition({0, 3});

    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{0, k + 3}));
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 2 * k}));
    EXPECT_EQ(pane.caretRect().top(), QFontMetrics(fixedFont()).lineSpacing());  // at the row's end, not the next's start
    QTest::keyClick(&pane, Qt::Key_Home);
    EXPECT_EQ(pane.caretPosition(), (Position{0, k}));
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 0}));
}

// ---- Typing and editing

TEST_F(TextPaneTest, TypingInsertsAtTheCaret) {
    QTest::keyClicks(&pane, QStringLiteral("abc"));
    EXPECT_EQ(contentOf(pane), (Lines{"abc"}));
    QTest::keyClick(&pane, Qt::Key_Left);
    typeText(pane, QStringLiteral(u"Ж😀"));
    EXPECT_EQ(contentOf(pane), (Lines{"ab\xd0\x96\xf0\x9f\x98\x80" "c"}));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 5}));
}

struct EditCase {
    const char* name;
    Lines before;
    Position anchor;
    Position caret;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    Lines after;
    Position caretAfter;
};

TEST_F(TextPaneTest, EditingKeysChangeTheLines) {
    const auto none = Qt::KeyboardModifiers();
    const std::vector<EditCase> cases{
        {"backspace", {"abcd"}, {0, 2}, {0, 2}, {{Qt::Key_Backspace, none}}, {"acd"}, {0, 1}},
        {"backspace joins lines", {"ab", "cd"}, {1, 0}, {1, 0}, {{Qt::Key_Backspace, none}}, {"abcd"}, {0, 2}},
        {"backspace at the start", {"ab"}, {0, 0}, {0, 0}, {{Qt::Key_Backspace, none}}, {"ab"}, {0, 0}},
        {"delete", {"abcd"}, {0, 1}, {0, 1}, {{Qt::Key_Delete, none}}, {"acd"}, {0, 1}},
        {"delete joins lines", {"ab", "cd"}, {0, 2}, {0, 2}, {{Qt::Key_Delete, none}}, {"abcd"}, {0, 2}},
        {"delete at the end", {"ab"}, {0, 2}, {0, 2}, {{Qt::Key_Delete, none}}, {"ab"}, {0, 2}},
        {"enter splits", {"abcd"}, {0, 2}, {0, 2}, {{Qt::Key_Return, none}}, {"ab", "cd"}, {1, 0}},
        {"keypad enter splits", {"ab"}, {0, 2}, {0, 2}, {{Qt::Key_Enter, Qt::KeypadModifier}}, {"ab", ""}, {1, 0}},
        {"typing replaces the selection", {"abcd"}, {0, 1}, {0, 3}, {{Qt::Key_X, none}}, {"axd"}, {0, 2}},
        {"backspace deletes a selection over lines", {"abc", "def", "ghi"}, {0, 1}, {2, 2},
         {{Qt::Key_Backspace, none}}, {"ai"}, {0, 1}},
        {"delete removes a pair whole", {"a\xf0\x9f\x98\x80" "b"}, {0, 1}, {0, 1}, {{Qt::Key_Delete, none}}, {"ab"}, {0, 1}},
        {"backspace removes a pair whole", {"a\xf0\x9f\x98\x80" "b"}, {0, 3}, {0, 3}, {{Qt::Key_Backspace, none}},
         {"ab"}, {0, 1}},
        {"shift selects, then delete", {"abcdef"}, {0, 1}, {0, 1},
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Delete, none}}, {"adef"}, {0, 1}},
        {"an edited line is stored as UTF-8", {"\xcf\xf0\xe8"}, {0, 3}, {0, 3}, {{Qt::Key_Exclam, none}},
         {"\xd0\x9f\xd1\x80\xd0\xb8!"}, {0, 4}},
        {"a zero byte keeps its symbol", {bytes("a\0b", 3)}, {0, 3}, {0, 3}, {{Qt::Key_C, none}}, {"a\xe2\x90\x80" "bc"}, {0, 4}},
        {"other lines keep their bytes", {"\xcf\xf0\xe8", "x"}, {1, 1}, {1, 1}, {{Qt::Key_Y, none}}, {"\xcf\xf0\xe8", "xy"},
         {1, 2}},
    };
    for (const auto& c : cases) {
        pane.setLines(c.before);
        pane.setSelection(c.anchor, c.caret);
        for (const auto& [key, modifiers] : c.keys) QTest::keyClick(&pane, static_cast<Qt::Key>(key), modifiers);
        EXPECT_EQ(contentOf(pane), c.after) << c.name;
        EXPECT_EQ(pane.caretPosition(), c.caretAfter) << c.name;
        EXPECT_FALSE(pane.hasSelectedText()) << c.name;
    }
}

TEST_F(TextPaneTest, TypingIntoAnEmptyPaneMakesItsFirstLine) {
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClicks(&pane, QStringLiteral("x"));
    EXPECT_EQ(contentOf(pane), (Lines{"", "x"}));
}

TEST_F(TextPaneTest, PasteSplitsLinesAtEveryKindOfLineEnd) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } pasteKeys[] = {{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& paste : pasteKeys) {
        pane.setLines({"abcd"});
        pane.setCaretPosition({0, 2});
        QGuiApplication::clipboard()->setText(QStringLiteral(u"one\r\ntwo\nthree\rfour\tБ"));
        QTest::keyClick(&pane, static_cast<Qt::Key>(paste.key), paste.modifiers);
        EXPECT_EQ(contentOf(pane), (Lines{"abone", "two", "three", "four\t\xd0\x91" "cd"}));
        EXPECT_EQ(pane.caretPosition(), (Position{3, 6}));
    }
}

TEST_F(TextPaneTest, CutTakesTheSelectionToTheClipboard) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } cutKeys[] = {{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier}};
    for (const auto& cut : cutKeys) {
        pane.setLines({"abc", "\xcf\xf0\xe8z"});
        pane.setSelection({0, 1}, {1, 3});
        QTest::keyClick(&pane, static_cast<Qt::Key>(cut.key), cut.modifiers);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"bc\nПри"));
        EXPECT_EQ(contentOf(pane), (Lines{"az"}));
    }
}

TEST_F(TextPaneTest, InputMethodCommitIsTyped) {
    pane.setLines({"ab"});
    pane.setCaretPosition({0, 1});
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral(u"日本"));
    QApplication::sendEvent(&pane, &event);
    EXPECT_EQ(contentOf(pane), (Lines{"a\xe6\x97\xa5\xe6\x9c\xac" "b"}));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 3}));
}

TEST_F(TextPaneTest, TextEditedComesForUserEditsOnly) {
    QSignalSpy edited(&pane, &TextPane::textEdited);
    pane.setLines({"abc", "def"});
    pane.appendLine("ghi");
    toolkit::LineStore batch;
    batch.append("jkl");
    pane.appendLines(batch);
    pane.setSelection({0, 0}, {1, 1});
    pane.selectAll();
    pane.copy();
    pane.setCaretPosition({0, 1});
    QTest::keyClick(&pane, Qt::Key_Right);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    pane.setCaretPosition({0, 0});
    QTest::keyClick(&pane, Qt::Key_Backspace);  // nothing to delete
    EXPECT_EQ(edited.count(), 0);

    QTest::keyClicks(&pane, QStringLiteral("xy"));
    EXPECT_EQ(edited.count(), 2);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    QTest::keyClick(&pane, Qt::Key_Delete);
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("p"));
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
    pane.setSelection({0, 0}, {0, 1});
    QTest::keyClick(&pane, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edited.count(), 7);

    pane.clear();
    pane.setLines({"again"});
    EXPECT_EQ(edited.count(), 7);
}

// ---- Caret, selection and copy

TEST_F(TextPaneTest, ArrowsHomeEndAndPagesMoveTheCaret) {
    pane.setLines({"long line here", "ab", "another long line", "x"});
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        Position caret;
    };
    const auto none = Qt::KeyboardModifiers();
    const std::vector<Step> steps{
        {Qt::Key_Right, none, {0, 1}},       {Qt::Key_End, none, {0, 14}},    {Qt::Key_Right, none, {1, 0}},
        {Qt::Key_Left, none, {0, 14}},       {Qt::Key_Home, none, {0, 0}},    {Qt::Key_Left, none, {0, 0}},
        {Qt::Key_End, Qt::ControlModifier, {3, 1}}, {Qt::Key_Right, none, {3, 1}},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_Right, none, {0, 1}},  // then the column is kept through a shorter line
    };
    for (const auto& step : steps) {
        QTest::keyClick(&pane, static_cast<Qt::Key>(step.key), step.modifiers);
        EXPECT_EQ(pane.caretPosition(), step.caret) << step.key;
    }
    pane.setCaretPosition({0, 10});
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 2}));
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{2, 10}));
    QTest::keyClick(&pane, Qt::Key_Up);
    QTest::keyClick(&pane, Qt::Key_Up);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 10}));
}

TEST_F(TextPaneTest, PageKeysMoveByTheVisibleRows) {
    Lines lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    pane.setLines(lines);
    const std::size_t page = static_cast<std::size_t>(pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing());
    QTest::keyClick(&pane, Qt::Key_PageDown);
    EXPECT_EQ(pane.caretPosition().line, page);
    EXPECT_EQ(pane.firstVisibleRow(), page);
    QTest::keyClick(&pane, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(pane.caretPosition().line, 2 * page);
    EXPECT_EQ(pane.anchorPosition().line, page);
    QTest::keyClick(&pane, Qt::Key_PageUp);
    EXPECT_EQ(pane.caretPosition().line, page);
    EXPECT_FALSE(pane.hasSelectedText());
}

TEST_F(TextPaneTest, ControlArrowsMoveByWords) {
    pane.setLines({"alpha beta,gamma  delta", "next"});
    const std::vector<std::size_t> rightStops{6, 10, 11, 18, 23};
    for (const std::size_t stop : rightStops) {
        QTest::keyClick(&pane, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(pane.caretPosition(), (Position{0, stop}));
    }
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 0}));
    QTest::keyClick(&pane, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 23}));
    const std::vector<std::size_t> leftStops{18, 11, 10, 6, 0};
    for (const std::size_t stop : leftStops) {
        QTest::keyClick(&pane, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(pane.caretPosition(), (Position{0, stop}));
    }
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("alpha "));
}

TEST_F(TextPaneTest, ShiftedKeysSelectAndCopyGoesToTheClipboard) {
    pane.setLines({"first", "\xcf\xf0\xe8\xe2\xe5\xf2", bytes("a\0b", 3)});
    pane.setCaretPosition({0, 2});
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("r"));
    QTest::keyClick(&pane, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("rst"));
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral(u"rst\nПриве"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"rst\nПриве"));

    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"first\nПривет\na\u2400b"));

    QTest::keyClick(&pane, Qt::Key_Left);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 0}));
    EXPECT_FALSE(pane.hasSelectedText());
}

TEST_F(TextPaneTest, MouseClicksDragsAndDoubleClicksSelect) {
    pane.setLines({"alpha beta", "gamma delta", "epsilon"});

    clickAt({1, 3});
    EXPECT_EQ(pane.caretPosition(), (Position{1, 3}));
    EXPECT_FALSE(pane.hasSelectedText());

    clickAt({2, 4}, Qt::ShiftModifier);
    EXPECT_EQ(pane.anchorPosition(), (Position{1, 3}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("ma delta\nepsi"));

    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pointOf({0, 2}));
    QTest::mouseMove(pane.viewport(), pointOf({1, 2}));
    QTest::mouseMove(pane.viewport(), pointOf({1, 8}));
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, pointOf({1, 8}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("pha beta\ngamma de"));

    // Past a line's end the caret goes to the end.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(pane.viewport()->width() - 5, pointOf({2, 0}).y()));
    EXPECT_EQ(pane.caretPosition(), (Position{2, 7}));

    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, pointOf({1, 8}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("delta"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("delta"));
}

TEST_F(TextPaneTest, DragBelowTheViewScrollsAndExtends) {
    Lines lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    pane.setLines(lines);
    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pointOf({0, 1}));
    const QPoint below(20, pane.viewport()->height() + 30);
    for (int i = 0; i < 20; ++i) QTest::mouseMove(pane.viewport(), below);
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, below);
    EXPECT_GT(pane.firstVisibleRow(), 0u);
    EXPECT_EQ(pane.anchorPosition(), (Position{0, 1}));
    EXPECT_GT(pane.caretPosition().line, pane.firstVisibleRow());
}

TEST_F(TextPaneTest, TheViewFollowsTheCaret) {
    Lines lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(std::to_string(i));
    lines[500] = repeat('w', 400);
    pane.setLines(lines);

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(pane.firstVisibleRow(), 900u);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));

    pane.setCaretPosition({500, 0});
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_GT(pane.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));
    QTest::keyClick(&pane, Qt::Key_Home);
    EXPECT_EQ(pane.horizontalScrollBar()->value(), 0);

    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pane.firstVisibleRow(), 0u);
}

TEST_F(TextPaneTest, WheelScrollsTheView) {
    Lines lines(100, "line");
    pane.setLines(lines);
    const QPointF at(10, 10);
    QWheelEvent down(at, pane.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &down);
    EXPECT_EQ(pane.firstVisibleRow(), static_cast<std::size_t>(QApplication::wheelScrollLines()));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 0}));
}

// ---- Read-only

TEST_F(TextPaneTest, ReadOnlyIgnoresEditsButNavigatesSelectsAndCopies) {
    pane.setReadOnly(true);
    pane.setLines({"abc", "def"});
    pane.setCaretPosition({0, 1});
    QSignalSpy edited(&pane, &TextPane::textEdited);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } edits[] = {
        {Qt::Key_X, Qt::NoModifier, "x"},           {Qt::Key_Backspace, Qt::NoModifier, ""},
        {Qt::Key_Delete, Qt::NoModifier, ""},       {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_V, Qt::ControlModifier, ""},       {Qt::Key_Insert, Qt::ShiftModifier, ""},
        {Qt::Key_X, Qt::ControlModifier, ""},       {Qt::Key_Delete, Qt::ShiftModifier, ""},
    };
    for (const auto& edit : edits) {
        EXPECT_FALSE(pressTaken(pane, edit.key, edit.modifiers, QString::fromLatin1(edit.text))) << edit.key;
        pane.setSelection({0, 0}, {0, 2});
        EXPECT_FALSE(pressTaken(pane, edit.key, edit.modifiers, QString::fromLatin1(edit.text))) << edit.key;
    }
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ime"));
    QApplication::sendEvent(&pane, &commit);
    EXPECT_EQ(contentOf(pane), (Lines{"abc", "def"}));
    EXPECT_EQ(edited.count(), 0);

    pane.setCaretPosition({0, 1});
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("bc\nd"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc\nd"));

    pane.setReadOnly(false);
    pane.setCaretPosition({1, 0});
    QTest::keyClicks(&pane, QStringLiteral("x"));
    EXPECT_EQ(contentOf(pane), (Lines{"abc", "xdef"}));
}

// ---- Keys left to the window

TEST_F(TextPaneTest, TabAndShiftTabMoveTheFocusAndInsertNothing) {
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* inside = new TextPane(&window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(inside);
    layout->addWidget(after);
    inside->setLines({"text"});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(inside->hasFocus());
    QTest::keyClick(inside, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    inside->setFocus();
    QTest::sendKeyEvent(QTest::Click, inside, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(contentOf(*inside), (Lines{"text"}));
}

TEST_F(TextPaneTest, KeysOfTheWindowAreNotTaken) {
    pane.setLines({"text"});
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        {Qt::Key_Tab, Qt::NoModifier, "\t"},           {Qt::Key_Backtab, Qt::ShiftModifier, ""},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b"},      {Qt::Key_Return, Qt::ControlModifier, "\r"},
        {Qt::Key_Return, Qt::AltModifier, "\r"},       {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "\r"},
        {Qt::Key_F, Qt::AltModifier, "f"},
    };
    for (const auto& key : keys)
        EXPECT_FALSE(pressTaken(pane, key.key, key.modifiers, QString::fromLatin1(key.text))) << key.key;
    EXPECT_EQ(contentOf(pane), (Lines{"text"}));
    EXPECT_TRUE(pressTaken(pane, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    EXPECT_EQ(contentOf(pane), (Lines{"", "text"}));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
