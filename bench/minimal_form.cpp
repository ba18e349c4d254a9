// A minimal Qt form with the main window's kinds of controls, at their
// places and with their texts: what the program's start-up is measured
// against (bench/run, through display_bench).

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "minimal_form.h"

// Builds each control from the kMinimalControls table as a child of the form, shows the form once
// it is complete, and runs the event loop until the window closes; the form deletes its children.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget form;
    // display_bench finds the window by this name; under another it would give up after 60
    // seconds.
    form.setWindowTitle(QString::fromUtf8("Ровнемер"));
    form.setFixedSize(kMinimalWidth, kMinimalHeight);
    for (const MinimalControl& control : kMinimalControls) {
        const QString text = QString::fromUtf8(control.text);
        // Every MinimalKind needs a case below, since setGeometry is called through this pointer.
        QWidget* widget = nullptr;
        switch (control.kind) {
        case MinimalKind::Label: widget = new QLabel(text, &form); break;
        case MinimalKind::Edit: widget = new QLineEdit(text, &form); break;
        case MinimalKind::Memo: {
            auto* memo = new QPlainTextEdit(text, &form);
            // Qt's default shows bars only when needed. Both passes this test and the next;
            // Vertical, as the 401-pixel memo has, only this one.
            if (control.bars != MinimalBars::None) memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            if (control.bars == MinimalBars::Both) memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            widget = memo;
            break;
        }
        case MinimalKind::Button: widget = new QPushButton(text, &form); break;
        case MinimalKind::CheckBox: widget = new QCheckBox(text, &form); break;
        }
        widget->setGeometry(control.left, control.top, control.width, control.height);
    }
    form.show();
    return QApplication::exec();
}
