// One comparison run through the real main window, on Qt's offscreen
// platform: from the click on the compare button until the window has
// painted the result. Prints the time, then how long scrolling the panes
// through the whole result takes, to show that the window stays usable.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>

#include "ui/Shell.h"

namespace {

void paintNow(QWidget* window) {
    window->repaint();
    QCoreApplication::processEvents();
}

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
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIRST SECOND\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    toolkit::TApplication application(qtArgc, argv);
    TForm1& form = startUp(application);
    QWidget* window = dynamic_cast<QWidget*>(&form.peer());
    form.peer().show(toolkit::ShowCommand::Normal);
    paintNow(window);
    form.Edit1.setText(argv[1]);
    form.Edit2.setText(argv[2]);
    paintNow(window);

    QElapsedTimer timer;
    timer.start();
    widgetOf<QAbstractButton>(form.Button1)->click();
    paintNow(window);
    const double runMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (form.Label7.caption() != "ВСЁ!!!") {
        std::fprintf(stderr, "the run did not finish\n");
        return 1;
    }
    const double scrollReportMs = scrollThrough(widgetOf<QAbstractScrollArea>(form.Memo3));
    const double scrollPaneMs = scrollThrough(widgetOf<QAbstractScrollArea>(form.Memo1));
    timer.restart();
    window->close();
    QCoreApplication::processEvents();
    const double closeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f ms, %zu lines in each pane; scrolling through the report pane %.1f ms, a difference pane"
                " %.1f ms; closing %.1f ms\n",
                runMs, form.Memo1.lineCount(), scrollReportMs, scrollPaneMs, closeMs);
    application.halt(0);
}
