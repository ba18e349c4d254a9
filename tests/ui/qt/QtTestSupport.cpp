#include "QtTestSupport.h"

#include <QTest>

#include <cstdlib>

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
