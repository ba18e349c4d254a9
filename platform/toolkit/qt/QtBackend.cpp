// The toolkit's backend on Qt Widgets.

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>

#include "QtAccessible.h"
#include "QtControls.h"

namespace toolkit {

namespace qt {

namespace {

class QtApplication final : public ApplicationPeer {
public:
    // The name desktops show for the program, beside the main window's own
    // caption (which is the same).
    void setTitle(std::string_view title) override { QGuiApplication::setApplicationDisplayName(toQString(title)); }

    void setIcon(std::string_view xpm) override {
        QPixmap icon;
        if (icon.loadFromData(reinterpret_cast<const uchar*>(xpm.data()), static_cast<uint>(xpm.size()), "XPM"))
            QApplication::setWindowIcon(icon);
    }

    // Linux desktops start a program without asking for a window state:
    // the window manager alone decides on maximising or minimising.
    ShowCommand startupShowCommand() const override { return ShowCommand::Normal; }

    void runEventLoop() override { QApplication::exec(); }
    void quit() override { QApplication::quit(); }

    void releaseMouseCapture() override {
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    }

    void showErrorBox(std::string_view text, std::string_view caption, FormPeer* owner) override {
        auto* ownerWindow = dynamic_cast<QtForm*>(owner);
        QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::Ok, ownerWindow);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        // The owner takes the activation back, and with it the focus it had,
        // whether or not a window manager sees to it.
        if (ownerWindow) ownerWindow->activateWindow();
    }
};

class QtBackend final : public Backend {
public:
    QtBackend(int& argc, char** argv) : application_(argc, argv) {
        QApplication::setQuitOnLastWindowClosed(false);  // the main window's close asks for the quit
        QApplication::setApplicationName("rovnemer");
        QGuiApplication::setDesktopFileName("rovnemer");
        installAccessibleInterfaces();
    }

    std::unique_ptr<ApplicationPeer> createApplication() override { return std::make_unique<QtApplication>(); }
    std::unique_ptr<FormPeer> createForm(PeerEvents& events) override { return std::make_unique<QtForm>(events); }
    std::unique_ptr<LabelPeer> createLabel(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<QtLabel>(static_cast<QtForm&>(form), events);
    }
    std::unique_ptr<EditPeer> createEdit(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<QtEdit>(static_cast<QtForm&>(form), events);
    }
    std::unique_ptr<MemoPeer> createMemo(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<QtMemo>(static_cast<QtForm&>(form), events);
    }
    std::unique_ptr<ButtonPeer> createButton(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<QtButton>(static_cast<QtForm&>(form), events);
    }
    std::unique_ptr<CheckBoxPeer> createCheckBox(FormPeer& form, PeerEvents& events) override {
        return std::make_unique<QtCheckBox>(static_cast<QtForm&>(form), events);
    }

private:
    QApplication application_;
};

}  // namespace

}  // namespace qt

std::unique_ptr<Backend> createBackend(int& argc, char** argv) { return std::make_unique<qt::QtBackend>(argc, argv); }

}  // namespace toolkit
