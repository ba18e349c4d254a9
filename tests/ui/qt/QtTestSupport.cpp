#include "QtTestSupport.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "ui/Shell.h"

// On the offscreen platform unless the environment asks for another.
std::unique_ptr<toolkit::TApplication> startApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "rovnemer-tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<toolkit::TApplication>(argc, argv);
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QWidget* widgetOf(const toolkit::TForm& form) { return dynamic_cast<QWidget*>(&form.peer()); }

QWidget* widgetOf(const toolkit::TForm& form, std::string_view control) {
    for (const auto& candidate : form.controls())
        if (candidate->name() == control) return dynamic_cast<QWidget*>(&candidate->peer());
    return nullptr;
}

void reportNextBoxOnStandardError() {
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
    return {{"the close box", [](TForm1& form) { QTimer::singleShot(0, [&form] { widgetOf(form)->close(); }); }}};
}
