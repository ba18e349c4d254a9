// The window's driver on the Qt backend: the program's window in this
// process, on Qt's offscreen platform, with key and mouse events delivered
// through Qt's own event handling. On a real display, the input that an
// action of at() sends goes through the X server, as a user's does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/qt/QtControls.h"
#include "ui/FormDriver.h"
#include "ui/qt/DisplayInput.h"
#include "ui/qt/QtTestSupport.h"

namespace {

// A file URI as file managers write it, every byte but the unreserved ones
// and the slashes escaped.
QByteArray fileUriOf(const std::string& path) {
    QByteArray uri = "file://";
    for (const char byte : path) {
        const auto unit = static_cast<unsigned char>(byte);
        if (std::isalnum(unit) || std::strchr("-._~/", byte)) uri += byte;
        else uri += "%" + QByteArray::number(unit, 16).rightJustified(2, '0').toUpper();
    }
    return uri;
}

std::unique_ptr<QMimeData> mimeDataOf(const Dragged& what) {
    auto data = std::make_unique<QMimeData>();
    QByteArray list;
    for (const std::string& file : what.files) list += fileUriOf(file) + "\r\n";
    for (const std::string& url : what.remoteUrls) list += QByteArray::fromStdString(url) + "\r\n";
    if (!list.isEmpty()) data->setData(QStringLiteral("text/uri-list"), list);
    if (!what.text.empty()) data->setText(QString::fromStdString(what.text));
    return data;
}

// Counts the paint events of a control's widgets, its scroll area's
// viewport among them.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* control) {
        control->installEventFilter(this);
        for (QWidget* part : control->findChildren<QWidget*>()) part->installEventFilter(this);
    }
    std::size_t count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

class QtWindowDriver final : public FormDriver {
public:
    // The window shows in the way the program shows it, and takes the paths
    // it was started with at its first activation.
    explicit QtWindowDriver(std::vector<std::string> startPaths)
        : FormDriver(startApplication(), std::move(startPaths)) {
        for (const auto& control : form().controls())
            paintCounters_[control->name()] = std::make_unique<PaintCounter>(widgetOf(form(), control->name()));
        act([&] { form().peer().show(toolkit::ShowCommand::Normal); });
    }

    std::size_t paints(std::string_view control) override { return paintCounters_.at(std::string(control))->count; }

    std::vector<std::pair<std::size_t, std::size_t>> marks(std::string_view memo, std::size_t line) override {
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (const auto& span : paneOf(memo).editor().markedSpans(line)) spans.emplace_back(span.begin, span.end);
        return spans;
    }
    std::size_t firstVisibleLine(std::string_view memo) override { return paneOf(memo).firstVisibleRow(); }

    void type(std::string_view utf8) override {
        if (throughDisplay()) {
            typeOnDisplay(utf8);
            return;
        }
        for (const QChar character : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
            act([&] {
                QTest::sendKeyEvent(QTest::Click, keyTarget(), keyOf(character), QString(character), Qt::NoModifier);
            });
        }
    }

    void press(Key key, unsigned modifiers) override {
        if (throughDisplay()) {
            pressOnDisplay(xKeys(key, modifiers));
            return;
        }
        act([&] { QTest::keyClick(keyTarget(), qtKey(key), qtModifiers(modifiers)); });
    }

    void click(std::string_view control) override {
        QWidget* widget = widgetOf(form(), control);
        if (throughDisplay()) {
            clickOnDisplay(widget, 1);
            return;
        }
        act([&] { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); });
    }

    void runEventLoop(std::function<void()> input) override {
        at(0, std::move(input));
        application().run();
    }

    void at(int ms, std::function<void()> action) override {
        QTimer::singleShot(ms, widgetOf(form()), [this, action = std::move(action)] {
            ++scheduled_;
            action();
            --scheduled_;
        });
    }

    void closeWindow() override {
        act([&] { widgetOf(form())->close(); });
    }

    void putOnClipboard(std::string_view utf8) override {
        QApplication::clipboard()->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }

    void pointAt(std::string_view control) override {
        QWidget* widget = widgetOf(form(), control);
        act([&] { QTest::mouseMove(widget, widget->rect().center()); });
    }

    void rightClick(std::string_view control) override {
        QWidget* widget = widgetOf(form(), control);
        if (throughDisplay()) {
            clickOnDisplay(widget, 3);
            return;
        }
        act([&] { rightClickOn(widget); });
    }

    void handleEventsFor(int ms) override { QTest::qWait(ms); }

    // As the widget says, which the component must say too.
    bool enabled(std::string_view control) override {
        const bool widgetEnabled = widgetOf(form(), control)->isEnabled();
        EXPECT_EQ(form().find<toolkit::TControl>(control).enabled(), widgetEnabled) << control;
        return widgetEnabled;
    }

    // Nothing of it is darker than the style's greyed text: its text and
    // its frame are greyed.
    bool looksDisabled(std::string_view control) override {
        QWidget* widget = widgetOf(form(), control);
        const QImage image = widget->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
        const int greyed = qGray(widget->palette().color(QPalette::Disabled, QPalette::ButtonText).rgb());
        return darkest >= greyed - 24;
    }

    bool busyCursor() override {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    Picture picture() override {
        const QImage image = widgetOf(form())->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Picture shot{image.width(), image.height(), {}};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) shot.pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
        return shot;
    }

    Place shownPlace(std::string_view control) override {
        const toolkit::Bounds place = ::shownPlace(form(), control);
        return {place.left, place.top, place.width, place.height};
    }

    Extent textExtent(std::string_view control, std::string_view text) override {
        const QFontMetricsF metrics(widgetOf(form(), control)->font());
        return {static_cast<int>(std::ceil(
                    metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))))),
                static_cast<int>(std::ceil(metrics.height()))};
    }

    bool drag(const Dragged& what, std::string_view onto) override {
        bool taken = false;
        act([&] { taken = dragOnto(what, onto, false); });
        return taken;
    }

    void drop(const Dragged& what, std::string_view onto) override {
        act([&] { dragOnto(what, onto, true); });
    }

    void clickSuggestion(std::string_view pathBox, std::size_t row) override {
        QListView& list = listOf(pathBox);
        const int inView = static_cast<int>(row - pathBoxOf(pathBox).firstShown());
        const QRect place = list.visualRect(list.model()->index(inView, 0));
        act([&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center()); });
    }

    // A right click, as the window system hands it to the box.
    std::vector<std::string> pickFromContextMenu(std::string_view control, std::size_t item) override {
        QWidget* widget = widgetOf(form(), control);
        menuPick_ = item;
        menuItems_.clear();
        act([&] { rightClickOn(widget); });
        menuPick_.reset();
        return menuItems_;
    }

    bool closeShownMenu() override {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return false;
        menu->close();
        return true;
    }

protected:
    // The box's list holds the rows, under the box, and the box keeps the
    // focus in the active window.
    void checkShownList(std::string_view pathBox, const std::vector<std::string>& rows) override {
        QListView& list = listOf(pathBox);
        QWidget* box = widgetOf(form(), pathBox);
        EXPECT_EQ(list.isVisible(), !rows.empty()) << pathBox;
        if (rows.empty()) return;
        std::vector<std::string> shown;
        for (int i = 0; i < list.model()->rowCount(); ++i)
            shown.push_back(list.model()->index(i, 0).data().toString().toStdString());
        std::vector<std::string> expected;
        const std::size_t first = pathBoxOf(pathBox).firstShown();
        for (std::size_t i = first; i < rows.size() && i < first + shown.size(); ++i) {
            const std::u16string text = toolkit::displayText(rows[i]);
            expected.push_back(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString());
        }
        EXPECT_FALSE(shown.empty()) << pathBox;
        EXPECT_EQ(shown, expected) << pathBox << ": the rows in view";
        EXPECT_EQ(list.window(), box->window()) << "a widget of the box's window, which a reader follows";
        EXPECT_EQ(list.parentWidget()->mapToGlobal(QPoint(0, 0)), box->mapToGlobal(QPoint(0, box->height())))
            << "under the box";
        EXPECT_EQ(list.height(), static_cast<int>(shown.size()) * list.sizeHintForRow(0)) << "as tall as its rows";
        EXPECT_EQ(QApplication::focusWidget(), box) << "the box keeps the focus";
        EXPECT_TRUE(widgetOf(form())->isActiveWindow());
    }

private:
    // A right click as the window system hands it to the widget: the click,
    // and the request for a context menu that goes with it.
    static void rightClickOn(QWidget* widget) {
        const QPoint at = widget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QTest::mouseClick(widget, Qt::RightButton, {}, at);
        QApplication::sendEvent(widget, &event);  // no menu from the click alone
    }

    // Inside an action of at() on a real display: the input waits in the
    // queue, as a user's, while a run is still short.
    bool throughDisplay() const { return scheduled_ && QGuiApplication::platformName() == QLatin1String("xcb"); }
    static void clickOnDisplay(QWidget* widget, int button) {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        ::clickOnDisplay(at.x(), at.y(), button);
    }

    std::map<std::string, std::unique_ptr<PaintCounter>> paintCounters_;
    int scheduled_ = 0;  // inside an action of at(): input is only sent

    // Keys go to the widget with the focus; while a run holds the window,
    // which then gives none the focus, to the window.
    toolkit::qt::TextPane& paneOf(std::string_view memo) const {
        return *dynamic_cast<toolkit::qt::TextPane*>(widgetOf(form(), memo));
    }
    QWidget* keyTarget() const { return QApplication::focusWidget() ? QApplication::focusWidget() : widgetOf(form()); }
    std::optional<std::size_t> menuPick_;  // the item of the next context menu to pick
    std::vector<std::string> menuItems_;   // what it offered
    QPointer<QFileDialog> answered_;       // the Open dialog answered last

    toolkit::qt::QtPathBox& pathBoxOf(std::string_view pathBox) const {
        auto* edit = dynamic_cast<toolkit::qt::QtEdit*>(widgetOf(form(), pathBox));
        if (!edit || !edit->pathBox()) throw std::invalid_argument("no path box named " + std::string(pathBox));
        return *edit->pathBox();
    }
    QListView& listOf(std::string_view pathBox) const { return pathBoxOf(pathBox).list(); }

    // Delivers the events of a drag from another program to the widget
    // under the spot, as Qt delivers them: entering, moving over it, and the
    // drop, which goes to the window even after it was refused, as a drop
    // without a drag before it. Answers whether the drag was taken.
    bool dragOnto(const Dragged& what, std::string_view onto, bool drop) {
        const std::unique_ptr<QMimeData> data = mimeDataOf(what);
        QWidget* window = widgetOf(form());
        const toolkit::Bounds place = placeOf(onto);
        const QPoint spot(place.left + place.width / 2, place.top + place.height / 2);
        QWidget* target = window->childAt(spot) ? window->childAt(spot) : window;
        const QPoint at = target->mapFrom(window, spot);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        bool taken = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        if (taken) {
            QDragMoveEvent move(at, offered, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            taken = move.isAccepted() && move.dropAction() == Qt::CopyAction;
        }
        if (drop) {
            QDropEvent dropped(QPointF(at), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
        }
        return taken;
    }

    // Runs one piece of input. An error box that it brings up is read and
    // dismissed with Enter from a timer, since the box holds the input's
    // handling until it is gone.
    template <class Input>
    void act(Input input) {
        if (scheduled_) {
            input();
            return;
        }
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            dismissErrorBox();
            pickFromMenu();
            answerFileDialog();
        });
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
        errorBoxShown(
            {box->windowTitle().toStdString(), box->text().toStdString(), box->icon() == QMessageBox::Critical});
        QTest::keyClick(box, Qt::Key_Return);
    }

    void pickFromMenu() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || !menuPick_) return;
        QList<QAction*> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            items.push_back(action);
            menuItems_.push_back(shownText(*action));
        }
        // The keys walk past the items that are off: the one asked for is
        // made the active one, and Enter picks it.
        if (*menuPick_ < static_cast<std::size_t>(items.size()))
            menu->setActiveAction(items[static_cast<int>(*menuPick_)]);
        menuPick_.reset();
        QTest::keyClick(menu, Qt::Key_Return);
    }

    // Types the answer into the dialog's name box once the dialog is active.
    void answerFileDialog() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == answered_ || !dialog->isActiveWindow()) return;
        answered_ = dialog;
        FileDialog seen;
        for (const QString& filter : dialog->nameFilters()) seen.filters.push_back(filter.toStdString());
        seen.caption = dialog->windowTitle().toStdString();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) seen.texts.push_back(label->text().toStdString());
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible()) seen.texts.push_back(button->text().toStdString());
        const std::optional<std::string> answer = fileDialogShown(seen);
        if (!answer) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        QWidget* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameBox) nameBox->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(*answer));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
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
        case Key::Escape: return Qt::Key_Escape;
        case Key::A: return Qt::Key_A;
        case Key::V: return Qt::Key_V;
        case Key::O: return Qt::Key_O;
        case Key::Down: return Qt::Key_Down;
        case Key::Up: return Qt::Key_Up;
        case Key::PageDown: return Qt::Key_PageDown;
        }
        return Qt::Key_unknown;
    }

    // The key as xdotool names it, with its modifiers.
    static std::string xKeys(Key key, unsigned modifiers) {
        static const std::map<Key, std::string> names = {
            {Key::Enter, "Return"}, {Key::Tab, "Tab"}, {Key::Space, "space"},   {Key::Backspace, "BackSpace"},
            {Key::Home, "Home"},    {Key::End, "End"}, {Key::Escape, "Escape"}, {Key::A, "a"},
            {Key::V, "v"},          {Key::O, "o"},     {Key::Down, "Down"},     {Key::Up, "Up"},
            {Key::PageDown, "Next"}};
        std::string keys;
        if (modifiers & Shift) keys += "shift+";
        if (modifiers & Ctrl) keys += "ctrl+";
        if (modifiers & Alt) keys += "alt+";
        return keys + names.at(key);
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

std::unique_ptr<WindowDriver> startWindow(std::vector<std::string> startPaths) {
    return std::make_unique<QtWindowDriver>(std::move(startPaths));
}
