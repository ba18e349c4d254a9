// The program's main window on Qt's offscreen platform, timed from the
// outside. Two measurements:
//   window_bench FIRST SECOND   one comparison run, from the click on the
//       compare button until the window has painted the result; the
//       process's memory before the click and at its peak; then how long End
//       on the first file's longest line takes, with painting, how long the
//       report pane takes to lay out and paint its lines anew (and the
//       longest it holds the window meanwhile), how long
//       scrolling the panes through the whole result takes, to show that the
//       window stays usable, and how long closing takes.
//   window_bench --keys         typing a path into the first path box with
//       the mirror check box checked: the time of each key, from its key
//       events until the window has painted what changed.
//   window_bench --keys-in FOLDER [--without-suggestions]   the same for the
//       keys of a name typed after FOLDER's path, once its entries are
//       listed under the box (or in a box that lists none); and the time
//       the window's thread took to list them when they came in.
//   window_bench --alt-down FIRST SECOND   one run, then Alt+Down from the
//       first byte of the first pane's longest line to the mark after it,
//       until both panes have painted it (the second follows the first).
//   window_bench --startup      the start-up piece by piece: the toolkit,
//       the window description read, the window built from it, shown until
//       it is mapped, and painted (what comes before main() and what the
//       display adds, display_bench measures from outside).
// The first figure printed is the one bench/run reads.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WindowBenchSupport.h"
#include "platform/toolkit/FormDescription.h"
#include "platform/toolkit/qt/TextPane.h"
#include "ui/Embedded.h"
#include "ui/Shell.h"

namespace {

void paintNow(QWidget* window) {
    window->repaint();
    QCoreApplication::processEvents();
}

double millisecondsOf(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

template <class Widget>
Widget* widgetOf(const toolkit::TControl& control) {
    return dynamic_cast<Widget*>(&control.peer());
}

// Scrolls a pane from top to bottom and back, painting every step.
double scrollThrough(QAbstractScrollArea* pane) {
    QElapsedTimer timer;
    timer.start();
    QScrollBar* bar = pane->verticalScrollBar();
    constexpr int kSteps = 50;
    for (int step = 0; step <= kSteps; ++step) {
        bar->setValue(bar->maximum() * step / kSteps);
        pane->viewport()->repaint();
    }
    bar->setValue(0);
    pane->viewport()->repaint();
    return millisecondsOf(timer);
}

// A figure of /proc/self/status in KiB, such as "VmRSS:" (resident now)
// or "VmHWM:" (resident at the most).
long statusKiB(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            kib = std::strtol(line + std::strlen(field), nullptr, 10);
    std::fclose(status);
    return kib;
}

// End on the longest line of a pane, until it is painted.
double timeEndOfLongestLine(toolkit::qt::TextPane* pane) {
    pane->setFocus();
    pane->setCaretPosition({pane->lines().longestLine(), 0});
    pane->viewport()->repaint();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(pane, Qt::Key_End);
    pane->viewport()->repaint();
    return millisecondsOf(timer);
}

// Alt+Down from the first byte of the first pane's longest line, as the
// run left the panes, until both have painted where it went.
int timeAltDown(TForm1& form) {
    auto* pane = widgetOf<toolkit::qt::TextPane>(form.Memo1);
    auto* other = widgetOf<toolkit::qt::TextPane>(form.Memo2);
    const std::size_t longest = pane->lines().longestLine();
    pane->setFocus();
    pane->setCaretPosition({longest, 0});
    pane->viewport()->repaint();
    other->viewport()->repaint();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(pane, Qt::Key_Down, Qt::AltModifier);
    pane->viewport()->repaint();
    other->viewport()->repaint();
    const double ms = millisecondsOf(timer);
    if (pane->caretPosition().line != longest || other->firstVisibleRow() != pane->firstVisibleRow()) {
        std::fprintf(stderr, "Alt+Down did not go along the line, or the other pane did not follow\n");
        return 1;
    }
    reportAltDown(ms, pane->line(longest).size(), pane->caretPosition().column);
    return 0;
}

// The report pane's lines set anew, laid out and painted, the layout's
// pieces included; `longestMs` gets the longest the window's thread was
// held at a time.
double timeReportAnew(toolkit::TMemo& report, double& longestMs) {
    const std::vector<std::string> lines = report.lines();
    auto* pane = widgetOf<toolkit::qt::TextPane>(report);
    QElapsedTimer timer;
    timer.start();
    report.setLines(lines);
    pane->viewport()->repaint();
    longestMs = millisecondsOf(timer);
    while (pane->layingOut()) {
        QElapsedTimer piece;
        piece.start();
        QCoreApplication::processEvents();
        longestMs = std::max(longestMs, millisecondsOf(piece));
    }
    pane->viewport()->repaint();
    return millisecondsOf(timer);
}

int timeRun(TForm1& form, QWidget* window, const char* first, const char* second, bool altDown) {
    form.Edit1.setText(first);
    form.Edit2.setText(second);
    paintNow(window);

    const long idleKiB = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    widgetOf<QAbstractButton>(form.Button1)->click();
    paintNow(window);
    const double runMs = millisecondsOf(timer);
    const long peakKiB = statusKiB("VmHWM:");
    if (form.Label7.caption() != "ВСЁ!!!") {
        std::fprintf(stderr, "the run did not finish\n");
        return 1;
    }
    if (altDown) return timeAltDown(form);
    const double endMs = timeEndOfLongestLine(widgetOf<toolkit::qt::TextPane>(form.Memo1));
    const std::size_t reportBytes = form.Memo3.lineCount() ? form.Memo3.line(0).size() : 0;
    double reportHoldMs = 0;
    const double reportMs = timeReportAnew(form.Memo3, reportHoldMs);
    const double scrollReportMs = scrollThrough(widgetOf<QAbstractScrollArea>(form.Memo3));
    const double scrollPaneMs = scrollThrough(widgetOf<QAbstractScrollArea>(form.Memo1));
    timer.restart();
    window->close();
    QCoreApplication::processEvents();
    const double closeMs = millisecondsOf(timer);
    std::printf(
        "%.1f ms, %zu lines in each pane; memory before %ld KiB, peak %ld KiB; End on the longest line"
        " %.1f ms; report pane anew %.1f ms (its first line %zu bytes), holding the window at most %.1f ms at a time;"
        " scrolling through the report pane %.1f ms, a difference pane %.1f ms; closing %.1f ms\n",
        runMs, form.Memo1.lineCount(), idleKiB, peakKiB, endMs, reportMs, reportBytes, reportHoldMs, scrollReportMs,
        scrollPaneMs, closeMs);
    return 0;
}

// The key event of one character, as a keyboard sends it.
void sendCharacter(QWidget* edit, char character) {
    const Qt::Key code =
        character >= 'a' && character <= 'z' ? static_cast<Qt::Key>(Qt::Key_A + (character - 'a')) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, edit, code, QString(QChar(character)), Qt::NoModifier);
}

// The time of each key of `text` typed into `edit`, from its key events
// until the window has painted what changed.
std::vector<double> timeTyping(QWidget* edit, const char* text) {
    std::vector<double> keys;
    for (const char* key = text; *key; ++key) {
        QElapsedTimer timer;
        timer.start();
        sendCharacter(edit, *key);
        QCoreApplication::processEvents();
        keys.push_back(millisecondsOf(timer));
    }
    return keys;
}

// Types FOLDER's path into the first path box, waits until its entries are
// listed, then times the keys of a name in it.
int timeKeysInFolder(TForm1& form, const BenchAsked& asked) {
    if (!asked.suggestions) form.Edit1.setPathBox(false);
    QWidget* edit = widgetOf<QWidget>(form.Edit1);
    const std::string folder = asked.folder + "/";
    for (const char key : folder) {
        sendCharacter(edit, key);
        QCoreApplication::processEvents();
    }
    double listedMs = 0;
    QElapsedTimer waited;
    waited.start();
    while (asked.suggestions && form.Edit1.suggestions().empty()) {
        if (waited.elapsed() > 30'000) {
            std::fprintf(stderr, "the folder's entries were not listed\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        listedMs = millisecondsOf(timer);
    }
    const std::size_t listed = form.Edit1.suggestions().size();
    const std::vector<double> keys = timeTyping(edit, kNameInFolder);
    return reportKeys(form.Edit2.text(), folder + kNameInFolder, keys,
                      asked.suggestions ? shownEntries(listed, listedMs) : "; no suggestions");
}

// Types a path key by key into the first path box, which the window
// focuses when it becomes active. The first key clears the window's
// opening texts and is not counted; every later one finds it clear.
int timeKeys(TForm1& form, QWidget* window) {
    if (!form.FL.checked()) {
        std::fprintf(stderr, "the mirror check box is not checked\n");
        return 1;
    }
    const char path[] = "/home/user/documents/rovnemer/first-file-of-the-two.txt";
    std::vector<double> keys = timeTyping(widgetOf<QWidget>(form.Edit1), path);
    keys.erase(keys.begin());
    paintNow(window);
    return reportKeys(form.Edit2.text(), path, keys);
}

}  // namespace

int timeStartUp(char** argv) {
    QElapsedTimer timer;
    timer.start();
    int qtArgc = 1;
    toolkit::TApplication application(qtArgc, argv);
    const double applicationMs = millisecondsOf(timer);
    timer.restart();
    toolkit::parseFormDescription(embedded::unit1Form(), "Unit1.form.json");
    const double descriptionMs = millisecondsOf(timer);
    timer.restart();
    TForm1& form = startUp(application);
    const double formMs = millisecondsOf(timer);
    QWidget* window = dynamic_cast<QWidget*>(&form.peer());
    timer.restart();
    form.peer().show(toolkit::ShowCommand::Normal);
    while (!window->windowHandle() || !window->windowHandle()->isExposed()) QCoreApplication::processEvents();
    const double mappedMs = millisecondsOf(timer);
    timer.restart();
    QCoreApplication::processEvents();  // the paint that the mapping asked for
    const double paintedMs = millisecondsOf(timer);
    std::printf(
        "%.1f ms in all: the toolkit %.1f ms, the window description read %.1f ms, the window built %.1f ms"
        " (its description read included), shown until mapped %.1f ms, painted %.1f ms\n",
        applicationMs + formMs + mappedMs + paintedMs, applicationMs, descriptionMs, formMs, mappedMs, paintedMs);
    std::fflush(stdout);
    application.halt(0);
}

int main(int argc, char** argv) {
    toolkit::prepareProcess();  // as the program's main does
    if (argc == 2 && std::strcmp(argv[1], "--startup") == 0) return timeStartUp(argv);
    const BenchAsked asked = benchAsked(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The toolkit sees the program's name alone, and may end argv after it.
    const bool runs = asked.measure == BenchAsked::Measure::Run || asked.measure == BenchAsked::Measure::AltDown;
    const std::string first = runs ? firstPath(asked, argv) : "";
    const std::string second = runs ? secondPath(asked, argv) : "";
    int qtArgc = 1;
    toolkit::TApplication application(qtArgc, argv);
    TForm1& form = startUp(application);
    QWidget* window = dynamic_cast<QWidget*>(&form.peer());
    form.peer().show(toolkit::ShowCommand::Normal);
    if (!QTest::qWaitForWindowActive(window)) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    paintNow(window);
    const int status =
        asked.measure == BenchAsked::Measure::Keys ? timeKeys(form, window)
        : asked.measure == BenchAsked::Measure::KeysInFolder
            ? timeKeysInFolder(form, asked)
            : timeRun(form, window, first.c_str(), second.c_str(), asked.measure == BenchAsked::Measure::AltDown);
    application.halt(status);
}
