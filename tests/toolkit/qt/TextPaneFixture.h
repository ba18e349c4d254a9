#pragma once
// The Qt text pane as a user and the program meet it: real widgets on the
// offscreen platform, driven by real key and mouse events. What the pane's
// tests share: a pane in a fixed font and palette, and ways to look at it.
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

#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/qt/TextPane.h"

#include <QMenu>
#include <QTimer>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace textpanetest {

using toolkit::qt::TextPane;
using Position = TextPane::Position;
using Lines = std::vector<std::string>;

inline const QColor kBase(255, 255, 255);
inline const QColor kText(0, 0, 0);
inline const QColor kHighlight(0, 0, 255);
inline const QColor kHighlightedText(255, 255, 0);

inline QFont fixedFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    return font;
}

inline qreal charWidth() { return QFontMetricsF(fixedFont()).horizontalAdvance(QLatin1Char('0')); }

inline QPalette plainPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, kBase);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::Highlight, kHighlight);
    palette.setColor(QPalette::HighlightedText, kHighlightedText);
    return palette;
}

inline Lines contentOf(const TextPane& pane) {
    Lines lines;
    for (std::size_t i = 0; i < pane.lineCount(); ++i) lines.emplace_back(pane.line(i));
    return lines;
}

inline std::vector<QString> rowsOf(TextPane& pane) {
    std::vector<QString> rows;
    for (std::size_t i = 0; i < pane.rowCount(); ++i) rows.push_back(pane.rowText(i));
    return rows;
}

inline std::string bytes(const char* text, std::size_t size) { return std::string(text, size); }

inline std::string repeat(char c, std::size_t count) { return std::string(count, c); }

inline std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const auto piece : pieces) text += piece;
    return text;
}

inline std::string numberList() {
    std::string text;
    for (int i = 1; i <= 1'000'000; ++i) (text += std::to_string(i)) += ',';
    return text;
}

inline QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline bool hasColour(const QImage& image, const QColor& colour, const QRect& area) {
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

inline QImage shot(TextPane& pane) { return pane.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Types `text` one character a key, as a keyboard with those keys would.
inline void typeText(QWidget& widget, const QString& text) {
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const auto key = code < 0x10000 ? static_cast<Qt::Key>(character.toUpper().at(0).unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &widget, key, character, Qt::NoModifier);
    }
}

// Sends one key press and tells whether the pane took it.
inline bool pressTaken(TextPane& pane, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       const QString& text = {}) {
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

struct MenuSeen {
    QStringList items;
    QList<bool> enabled;
    QList<bool> checked;
};

// Opens the pane's context menu as a right click does, reads it, and picks
// its last item.
inline MenuSeen openContextMenu(TextPane& pane) {
    MenuSeen seen;
    QTimer::singleShot(50, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            seen.items << action->text();
            seen.enabled << action->isEnabled();
            seen.checked << action->isChecked();
        }
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at(10, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane.viewport()->mapToGlobal(at));
    QApplication::sendEvent(pane.viewport(), &event);
    return seen;
}

}  // namespace textpanetest
