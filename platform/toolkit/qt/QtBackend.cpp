// The toolkit's backend on Qt Widgets.

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "QtAccessible.h"
#include "QtControls.h"
#include "QtWait.h"

namespace toolkit {

namespace qt {

namespace {

// Gives the application its icon once a window of it has been painted:
// decoding every size and converting each for the window system takes
// longer than the window's first paint, which would otherwise wait for it.
// Where no window shows at first, the icon comes a moment later all the
// same.
class IconAfterFirstPaint final : public QObject {
public:
    explicit IconAfterFirstPaint(const std::vector<std::string_view>& images) {
        for (const std::string_view image : images)
            images_.push_back(QByteArray(image.data(), static_cast<qsizetype>(image.size())));
        qApp->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { give(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The paint that an expose brings is done before the queued call.
        if (event->type() == QEvent::Expose && watched->isWindowType())
            QMetaObject::invokeMethod(
                this, [this] { give(); }, Qt::QueuedConnection);
        return false;
    }

private:
    static constexpr int kLatestMs = 1000;

    void give() {
        if (given_) return;
        given_ = true;
        qApp->removeEventFilter(this);
        QIcon icon;
        for (QByteArray& image : images_) {
            QBuffer buffer(&image);
            // PNG only, so that the image format plug-ins are not loaded to
            // be asked whether they read it.
            QImageReader reader(&buffer, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage decoded = reader.read();
            if (!decoded.isNull()) icon.addPixmap(QPixmap::fromImage(decoded));
        }
        images_.clear();
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
    }

    std::vector<QByteArray> images_;
    bool given_ = false;
};

class QtApplication final : public ApplicationPeer {
public:
    // The name desktops show for the program, beside the main window's own
    // caption (which is the same).
    void setTitle(std::string_view title) override { QGuiApplication::setApplicationDisplayName(toQString(title)); }

    // Every size, so that a window manager or a dock need not scale one.
    void setIcon(const std::vector<std::string_view>& images) override {
        icon_ = std::make_unique<IconAfterFirstPaint>(images);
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
        // One box serves every error of an owner. Each new box would load
        // its icons anew, and Qt keeps every icon it has painted in its
        // caches: some 1.5 KB more for every error shown.
        if (!errorBox_ || errorBox_->parentWidget() != ownerWindow) {
            if (errorBox_ && !errorBox_->parent()) delete errorBox_;
            errorBox_ = new QMessageBox(QMessageBox::Critical, QString(), QString(), QMessageBox::Ok, ownerWindow);
            errorBox_->setTextFormat(Qt::PlainText);
        }
        errorBox_->setWindowTitle(toQString(caption));
        errorBox_->setText(toQString(text));
        errorBox_->exec();
        // The owner takes the activation back, and with it the focus it had,
        // whether or not a window manager sees to it.
        if (ownerWindow) ownerWindow->activateWindow();
    }

    void runResponsiveWait(ResponsiveWait& wait) override { wait_.run(wait); }
    void wake() noexcept override { wait_.wake(); }

    ~QtApplication() override {
        if (errorBox_ && !errorBox_->parent()) delete errorBox_;
    }

private:
    // Owned by its owner window, which may go first; by this peer when it
    // has none.
    QPointer<QMessageBox> errorBox_;
    QtWait wait_;
    std::unique_ptr<IconAfterFirstPaint> icon_;
};

// The number of arguments before the first "--", the program's name
// included: Qt reads its own options from those only.
int argumentsBeforeTheEnd(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) return i;
    return argc;
}

class QtBackend final : public Backend {
public:
    // Qt takes its own options ("-platform" and the like) out of the
    // arguments; those after a "--" are the program's alone, and come back
    // behind what Qt leaves.
    QtBackend(int& argc, char** argv)
        : qtArgc_(argumentsBeforeTheEnd(argc, argv)),
          programsOwn_(argv + qtArgc_, argv + argc),
          application_(qtArgc_, argv) {
        argc = qtArgc_;
        for (char* argument : programsOwn_) argv[argc++] = argument;
        argv[argc] = nullptr;
        QApplication::setQuitOnLastWindowClosed(false);  // the main window's close asks for the quit
        QApplication::setApplicationName("rovnemer");
        // The desktop entry's name, by which Wayland desktops find the
        // window's icon and entry.
        QGuiApplication::setDesktopFileName(QString::fromUtf8("ровнемер"));
        speakRussian();
        keepNoSettings();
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
    // The window's texts are Russian, whatever the system's language: so are
    // Qt's own (the path boxes' menu, the Open dialog and its questions).
    // Dates and sizes keep the user's formats. Without the translations
    // installed, Qt's texts stay English and nothing else changes.
    void speakRussian() {
        if (translator_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&translator_);
    }

    // The program writes no file. Qt's Open dialog would keep the folders
    // it showed in the user's settings (QtProject.conf): the settings of the
    // user's scope are put where no file can be made, below a device.
    static void keepNoSettings() {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }

    int qtArgc_;                      // the arguments Qt sees; it keeps a reference
    std::vector<char*> programsOwn_;  // from the "--" on
    GatedApplication application_;
    QTranslator translator_;  // Qt's own texts in Russian, once loaded
};

}  // namespace

}  // namespace qt

std::unique_ptr<Backend> createBackend(int& argc, char** argv) { return std::make_unique<qt::QtBackend>(argc, argv); }

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + std::min(argc, 1), argv + argc}; }

}  // namespace toolkit
