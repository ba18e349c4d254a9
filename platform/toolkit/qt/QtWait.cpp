#include "QtWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace toolkit::qt {

namespace {

constexpr int kPollEveryMs = 50;

// The wait that runs, whose input rules apply.
ResponsiveWait* running = nullptr;

// What becomes of an event while the work shows.
enum class Fate {
    Delivered,
    Dropped,
    // Only the application's own filters see it, and no control: Qt's
    // accessibility bridge among them, which hands every key to a screen
    // reader before the program, so that the reader's own commands (read
    // the status bar, flat review) work while the program ignores the key.
    SeenByFiltersOnly,
};

// Which input the work's wait drops: Escape, which asks the work to stop,
// and every key, click, wheel turn and drop but clicks on the controls that
// take them. What closes, moves or sizes a window comes from the window
// manager, not as input, and passes.
class InputDuringWork {
public:
    explicit InputDuringWork(ResponsiveWait& wait) : wait_(wait) {}

    Fate fate(QObject* receiver, QEvent* event) const {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) wait_.stopAsked();
            return Fate::SeenByFiltersOnly;
        case QEvent::KeyRelease: return Fate::SeenByFiltersOnly;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: return Fate::Dropped;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // A window hands mouse input on to its widgets, which decide.
            return receiver->isWindowType() || takesInput(receiver) ? Fate::Delivered : Fate::Dropped;
        default: return Fate::Delivered;
        }
    }

private:
    bool takesInput(QObject* receiver) const {
        for (QObject* object = receiver; object; object = object->parent())
            if (const auto* control = dynamic_cast<const ControlPeer*>(object)) return wait_.takesInput(*control);
        return false;
    }

    ResponsiveWait& wait_;
};

// Holds the windows' painting back until released: the requests to paint
// that come meanwhile wait, and each window that asked is then painted once,
// where it changed, as if the work had taken no time.
class PaintingHold {
public:
    PaintingHold() : outer_(holding) { holding = this; }
    ~PaintingHold() { release(); }
    PaintingHold(const PaintingHold&) = delete;
    PaintingHold& operator=(const PaintingHold&) = delete;

    // Whether the event is a request to paint that waits.
    static bool holds(QObject* receiver, const QEvent* event) {
        if (!holding || event->type() != QEvent::UpdateRequest || !receiver->isWidgetType()) return false;
        holding->asked_.emplace_back(static_cast<QWidget*>(receiver));
        return true;
    }

    void release() {
        if (holding != this) return;
        holding = outer_;
        for (const QPointer<QWidget>& window : asked_)
            if (window) QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        asked_.clear();
    }

private:
    static inline PaintingHold* holding = nullptr;
    PaintingHold* outer_;
    std::vector<QPointer<QWidget>> asked_;  // the windows that asked to be painted
};

// What receives the keys that only the filters see, and does nothing with
// them: also a key that the bridge hands on later, once the reader let it
// pass, which may be after the work.
class NoControl final : public QObject {
public:
    bool event(QEvent*) override { return true; }
};

}  // namespace

GatedApplication::GatedApplication(int& argc, char** argv)
    : QApplication(argc, argv), noControl_(std::make_unique<NoControl>()) {}

GatedApplication::~GatedApplication() = default;

bool GatedApplication::notify(QObject* receiver, QEvent* event) {
    if (running) {
        switch (InputDuringWork(*running).fate(receiver, event)) {
        case Fate::Dropped: return true;
        case Fate::SeenByFiltersOnly: return QApplication::notify(noControl_.get(), event);
        case Fate::Delivered: break;
        }
        if (PaintingHold::holds(receiver, event)) return true;
    }
    return QApplication::notify(receiver, event);
}

void QtWait::run(ResponsiveWait& wait) {
    ResponsiveWait* const outer = running;
    running = &wait;
    PaintingHold painting;
    QEventLoop loop;
    poll_ = [&] {
        wait.poll();
        if (wait.showing()) painting.release();
    };
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &context_, [this] {
        if (poll_) poll_();
    });
    ticker.start(kPollEveryMs);
    poll_();
    while (!wait.finished()) {
        // While the work is short, the user's input waits where the system
        // put it, to be handled after the work in its order, as if the work
        // had held the window's thread. Once the work shows, input is taken
        // as it comes, and dropped (InputDuringWork).
        const QEventLoop::ProcessEventsFlags input =
            wait.showing() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        loop.processEvents(input | QEventLoop::WaitForMoreEvents);
    }
    poll_ = nullptr;
    running = outer;
}

void QtWait::wake() noexcept {
    try {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                if (poll_) poll_();
            },
            Qt::QueuedConnection);
    } catch (...) {
        // No memory for the wake-up: the next poll comes from the ticker.
    }
}

}  // namespace toolkit::qt
