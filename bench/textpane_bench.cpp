// Times the text pane under its two heavy loads: a million lines of 100 bytes
// appended in one batch and shown, and one wrapped line of about 7 MB (the
// list "1,2,3,...,1000000,") set, shown, scrolled through, typed into and
// closed. Prints milliseconds and the process's peak memory. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/qt/TextPane.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, double milliseconds) { std::printf("%-58s %9.1f ms\n", what, milliseconds); }

// Paints now, the way the window system would once the pane shows.
void paintNow(toolkit::qt::TextPane& pane) {
    QCoreApplication::processEvents();
    pane.viewport()->repaint();
}

void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &up);
}

toolkit::LineStore millionLines() {
    toolkit::LineStore lines;
    std::string line;
    for (int i = 0; i < 1'000'000; ++i) {
        line = "line " + std::to_string(i) + " ";
        while (line.size() < 100) line += static_cast<char>('a' + line.size() % 26);
        lines.append(line);
    }
    return lines;
}

std::string numberList() {
    std::string text;
    for (int i = 1; i <= 1'000'000; ++i) (text += std::to_string(i)) += ',';
    return text;
}

void benchMillionLines(const toolkit::LineStore& lines, bool wrap, int width) {
    char mode[32];
    std::snprintf(mode, sizeof mode, wrap ? "wrap, %d px" : "no wrap, %d px", width);
    {
        toolkit::qt::TextPane pane;
        pane.setWordWrap(wrap);
        pane.resize(width, 600);
        pane.show();
        paintNow(pane);
        auto start = Clock::now();
        pane.appendLines(lines);
        std::printf("1,000,000 lines of 100 bytes, shown pane, %s:\n", mode);
        report("  append in one batch", millisecondsSince(start));
        start = Clock::now();
        paintNow(pane);
        report("  paint", millisecondsSince(start));
        start = Clock::now();
        press(pane, Qt::Key_End, Qt::ControlModifier);
        paintNow(pane);
        report("  Ctrl+End and paint", millisecondsSince(start));
    }
    {
        toolkit::qt::TextPane pane;
        pane.setWordWrap(wrap);
        pane.resize(width, 600);
        auto start = Clock::now();
        pane.appendLines(lines);
        pane.show();
        paintNow(pane);
        std::printf("1,000,000 lines of 100 bytes, hidden pane, %s:\n", mode);
        report("  append in one batch, show and paint", millisecondsSince(start));
        start = Clock::now();
        pane.close();
        report("  close", millisecondsSince(start));
    }
}

// Scrolls by pages to the end, painting each page, as holding PageDown
// would; then by the wheel, and back to the start.
void scrollThrough(toolkit::qt::TextPane& pane) {
    pane.setFocus();
    auto start = Clock::now();
    std::size_t pages = 0;
    const std::size_t lastRow = pane.rowCount() - 1;
    while (pane.caretRect().top() < 0 || pane.firstVisibleRow() + pane.viewport()->height() / 20 < lastRow) {
        const std::size_t before = pane.firstVisibleRow();
        press(pane, Qt::Key_PageDown);
        pane.viewport()->repaint();
        ++pages;
        if (pane.firstVisibleRow() == before) break;
    }
    const double scrolled = millisecondsSince(start);
    std::printf("  PageDown to the end: %zu pages\n", pages);
    report("  all of them, each painted", scrolled);
    report("  one page, on average", scrolled / static_cast<double>(pages));

    start = Clock::now();
    for (int i = 0; i < 100; ++i) {
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane.viewport(), &wheel);
        pane.viewport()->repaint();
    }
    report("  one wheel step up, painted (of 100)", millisecondsSince(start) / 100);

    start = Clock::now();
    press(pane, Qt::Key_Home, Qt::ControlModifier);
    pane.viewport()->repaint();
    report("  Ctrl+Home and paint", millisecondsSince(start));
}

// Types ten characters where `whereKey` puts the caret, painting each.
void typeAt(toolkit::qt::TextPane& pane, Qt::KeyboardModifiers modifiers, Qt::Key whereKey, const char* where) {
    press(pane, whereKey, modifiers);
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        press(pane, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        pane.viewport()->repaint();
    }
    char what[80];
    std::snprintf(what, sizeof what, "  type one character at the %s and paint (of 10)", where);
    report(what, millisecondsSince(start) / 10);
}

void benchLongLine() {
    const std::vector<std::string> lines{numberList()};
    std::printf("one line of %zu bytes, wrap, 401 px wide:\n", lines[0].size());
    auto pane = std::make_unique<toolkit::qt::TextPane>();
    pane->setWordWrap(true);
    pane->resize(401, 300);
    auto start = Clock::now();
    pane->setLines(lines);
    pane->show();
    paintNow(*pane);
    report("  set, show and paint", millisecondsSince(start));
    std::printf("  %zu rows\n", pane->rowCount());

    scrollThrough(*pane);
    typeAt(*pane, Qt::ControlModifier, Qt::Key_End, "end");
    typeAt(*pane, Qt::ControlModifier, Qt::Key_Home, "start");

    start = Clock::now();
    pane->resize(600, 300);
    paintNow(*pane);
    report("  resize to 600 px and paint", millisecondsSince(start));

    start = Clock::now();
    pane->setWordWrap(false);
    paintNow(*pane);
    report("  wrap off and paint", millisecondsSince(start));
    start = Clock::now();
    press(*pane, Qt::Key_End);
    paintNow(*pane);
    report("  End (far right) and paint, no wrap", millisecondsSince(start));

    start = Clock::now();
    pane->close();
    pane.reset();
    report("  close and destroy", millisecondsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const toolkit::LineStore lines = millionLines();
    benchMillionLines(lines, false, 800);
    // Rows of 401 px hold some 55 characters: every line is broken in three.
    benchMillionLines(lines, true, 401);
    // At 1400 px a line of 100 printable ASCII bytes surely fits a row, which
    // the pane sees without decoding or measuring it.
    benchMillionLines(lines, true, 1400);
    benchLongLine();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
