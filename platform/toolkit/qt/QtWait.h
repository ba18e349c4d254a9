#pragma once
// The window's thread's wait for background work on Qt: a nested event loop
// that keeps the windows painted and answering the window manager, lets
// through only the input that the wait takes, and, while the work is still
// short, holds back painting and leaves the user's input for afterwards.

#include <QApplication>
#include <QObject>

#include <functional>
#include <memory>

#include "platform/toolkit/Backend.h"

namespace toolkit::qt {

// The program's QApplication. While a wait runs, every event passes the
// wait's input rules before Qt acts on it: an event filter would come too
// late, after a click has moved the focus.
class GatedApplication final : public QApplication {
public:
    GatedApplication(int& argc, char** argv);
    ~GatedApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<QObject> noControl_;  // takes the keys the wait keeps from the controls
};

class QtWait {
public:
    void run(ResponsiveWait& wait);
    // From any thread.
    void wake() noexcept;

private:
    QObject context_;             // lives on the window's thread, as long as the application
    std::function<void()> poll_;  // set while a wait runs; the window's thread's only
};

}  // namespace toolkit::qt
