/*
 * Starts the application for the Qt tests, finds the widgets behind the toolkit's controls, and
 * reads from them what the user would see. startApplication comes first, as widgets and events
 * need a running application. The measuring functions reach their widgets through widgetOf and
 * turn Qt's logical units into the screen's pixels with shownScale.
 */
#include "QtTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "ui/Shell.h"

// On the offscreen platform unless the environment asks for another.
std::unique_ptr<toolkit::TApplication> startApplication() {
    // The 0 keeps a value already set. Qt picks its platform when the application is constructed,
    // so this has to come before.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static because QApplication needs argc and argv to stay valid for as long as it lives, which
    // is beyond this call.
    static int argc = 1;
    static char name[] = "rovnemer-tests";
    static char* argv[] = {name, nullptr};
    toolkit::prepareProcess();  // as the program's main does first
    return std::make_unique<toolkit::TApplication>(argc, argv);
}

// Handling one event may post others, hence the repeated passes. Nothing here waits: a timer not
// yet due stays pending.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::string shownText(const QAction& item) {
    std::string text = item.text().toStdString();
    // "Open" with a visible Ctrl+O becomes "Open", a tab and "Ctrl+O"; otherwise the text stays as
    // it is.
    if (!item.shortcut().isEmpty() && item.isShortcutVisibleInContextMenu())
        text.append("\t").append(item.shortcut().toString(QKeySequence::NativeText).toStdString());
    return text;
}

QWidget* widgetOf(const toolkit::TForm& form) { return dynamic_cast<QWidget*>(&form.peer()); }

// An unknown name gives null, as does a control whose peer is no widget.
QWidget* widgetOf(const toolkit::TForm& form, std::string_view control) {
    for (const auto& candidate : form.controls())
        if (candidate->name() == control) return dynamic_cast<QWidget*>(&candidate->peer());
    return nullptr;
}

void reportNextBoxOnStandardError() {
    // On the heap, as it must outlive this call: callers set it up before the click that opens the
    // box and blocks. It ticks until a box is visible, reports that one, and goes by deleteLater
    // because it is still inside its own signal.
    auto* watcher = new QTimer;
    QObject::connect(watcher, &QTimer::timeout, [watcher] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        std::fprintf(stderr, "[box caption=%s text=%s owner=%s icon=%s]\n", box->windowTitle().toUtf8().constData(),
                     box->text().toUtf8().constData(), box->parentWidget() ? "some" : "none",
                     box->icon() == QMessageBox::Critical ? "stop" : "other");
        QTest::keyClick(box, Qt::Key_Return);
        watcher->deleteLater();
    });
    watcher->start(10);
}

std::vector<WayToClose> waysToClose() {
    // The close is put off to the event loop, so the form must still exist when the loop gets to
    // it.
    return {{"the close box", [](TForm1& form) { QTimer::singleShot(0, [&form] { widgetOf(form)->close(); }); }}};
}

void showAndSettle(TForm1& form) {
    form.peer().show(toolkit::ShowCommand::Normal);
    if (!QTest::qWaitForWindowActive(widgetOf(form))) throw std::runtime_error("the window did not become active");
    settle();
}

double shownScale(const toolkit::TForm& form) { return widgetOf(form)->devicePixelRatioF(); }

toolkit::Size shownClientSize(const toolkit::TForm& form) {
    // QSize rounds each product: 623 x 531 at a scale of 1.5 gives 935 x 797.
    const QSize size = widgetOf(form)->size() * shownScale(form);
    return {size.width(), size.height()};
}

toolkit::Bounds shownPlace(const toolkit::TForm& form, std::string_view control) {
    const double scale = shownScale(form);
    const QRect place = widgetOf(form, control)->geometry();
    // Each number is rounded by itself: 16, 160, 593, 153 at a scale of 1.25 become 20, 200, 741,
    // 191.
    return {static_cast<int>(std::lround(place.left() * scale)), static_cast<int>(std::lround(place.top() * scale)),
            static_cast<int>(std::lround(place.width() * scale)),
            static_cast<int>(std::lround(place.height() * scale))};
}

namespace {

// How far the text reaches to the right when drawn from the left edge at
// the screen's scale, in the screen's pixels: its ink as the screen shows
// it, whatever room its layout takes.
int inkWidth(const QFont& font, const QString& text, double scale) {
    const QFontMetricsF metrics(font);
    // A line height is added to the width so that ink reaching past the text's advance is not cut
    // off. An advance of 80 and a height of 16 at a scale of 1.5 make 144 x 24 pixels.
    QImage image(static_cast<int>(std::ceil((metrics.horizontalAdvance(text) + metrics.height()) * scale)),
                 static_cast<int>(std::ceil(metrics.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, which the scan below would take for ink.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.end();
    // The first column from the right with any ink decides: ink in column 119 gives a width of
    // 120. Text that draws nothing gives 0.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) return x + 1;
    return 0;
}

}  // namespace

TextRoom shownTextRoom(const toolkit::TForm& form, std::string_view control) {
    QWidget* widget = widgetOf(form, control);
    const double scale = shownScale(form);
    const auto needed = [&](const QString& text) { return inkWidth(widget->font(), text, scale); };
    // Rounded down, so that a part of a pixel never counts as room: 101 at a scale of 1.25 gives
    // 126.
    const auto given = [&](const QRect& room) { return static_cast<int>(std::floor(room.width() * scale)); };
    if (auto* label = qobject_cast<QLabel*>(widget)) return {needed(label->text()), given(label->contentsRect())};
    QStyleOptionButton option;
    option.initFrom(widget);
    if (auto* checkBox = qobject_cast<QCheckBox*>(widget)) {
        option.text = checkBox->text();
        return {needed(option.text),
                given(widget->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, widget))};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        option.text = button->text();
        return {needed(option.text),
                given(widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget))};
    }
    throw std::invalid_argument("no text control named " + std::string(control));
}
