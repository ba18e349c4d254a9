// The window's driver on the Qt backend: the program's window in this
// process, on Qt's offscreen platform, with key and mouse events delivered
// through Qt's own event handling.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ui/FormDriver.h"
#include "ui/qt/QtTestSupport.h"

namespace {

class QtWindowDriver final : public FormDriver {
public:
    QtWindowDriver() : FormDriver(startApplication()) {
        QWidget* window = widgetOf(form());
        form().peer().show(toolkit::ShowCommand::Normal);
        if (!QTest::qWaitForWindowActive(window)) throw std::runtime_error("the window did not become active");
        settle();
    }

    void type(std::string_view utf8) override {
        for (const QChar character : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
            act([&] {
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), keyOf(character), QString(character),
                                    Qt::NoModifier);
            });
        }
    }

    void press(Key key, unsigned modifiers) override {
        act([&] { QTest::keyClick(QApplication::focusWidget(), qtKey(key), qtModifiers(modifiers)); });
    }

    void click(std::string_view control) override {
        QWidget* widget = widgetOf(form(), control);
        act([&] { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); });
    }

private:
    // Runs one piece of input. An error box that it brings up is read and
    // dismissed with Enter from a timer, since the box holds the input's
    // handling until it is gone.
    template <class Input>
    void act(Input input) {
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [this] { dismissErrorBox(); });
        watcher.start(10);
        input();
        settle();
        // After an error box the window takes the activation back, and with
        // it the focus, before the next input.
        QWidget* window = widgetOf(form());
        if (!window->isActiveWindow() && !QTest::qWaitForWindowActive(window))
            throw std::runtime_error("the window did not take the activation back");
    }

    void dismissErrorBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        errorBoxShown({box->windowTitle().toStdString(), box->text().toStdString(),
                       box->icon() == QMessageBox::Critical});
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The key that types a character: printable ASCII has keys of its own.
    static Qt::Key keyOf(QChar character) {
        const char16_t code = character.toUpper().unicode();
        return code >= 0x20 && code < 0x7F ? static_cast<Qt::Key>(code) : Qt::Key_unknown;
    }

    static Qt::Key qtKey(Key key) {
        switch (key) {
        case Key::Enter: return Qt::Key_Return;
        case Key::Tab: return Qt::Key_Tab;
        case Key::Space: return Qt::Key_Space;
        case Key::Backspace: return Qt::Key_Backspace;
        case Key::Home: return Qt::Key_Home;
        case Key::End: return Qt::Key_End;
        case Key::A: return Qt::Key_A;
        }
        return Qt::Key_unknown;
    }

    static Qt::KeyboardModifiers qtModifiers(unsigned modifiers) {
        Qt::KeyboardModifiers result;
        if (modifiers & Shift) result |= Qt::ShiftModifier;
        if (modifiers & Ctrl) result |= Qt::ControlModifier;
        if (modifiers & Alt) result |= Qt::AltModifier;
        return result;
    }
};

}  // namespace

std::unique_ptr<WindowDriver> startWindow() { return std::make_unique<QtWindowDriver>(); }
