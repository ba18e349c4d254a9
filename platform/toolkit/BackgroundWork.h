#pragma once
// Work that runs on a thread of its own while the window's thread waits for
// it and keeps the window alive: painted, answering the system, stopped by
// Escape, and ended at once by the exit button or by closing the window.
// Short work looks as if it ran on the window's thread: nothing changes on
// the screen until it is over, and keys and clicks given meanwhile are
// handled after it, in their order. Work that lasts longer than half a second
// shows the busy cursor and its progress, with the controls disabled. Work
// that does not end soon after it was asked to stop (a read that never
// returns) is given up: the window goes on as after a stopped run, and the
// work's thread is left to end on its own, unheard.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace toolkit {

class TLabel;

// The window's queue of tasks, as the work sees it: all that the work can
// ask of the window's thread.
class WindowTasks {
public:
    // Runs `task` on the window's thread, after every task posted before it.
    // Waits while several tasks have yet to run, so that the work keeps
    // little ahead of the window; never once the work is to stop. Work
    // given up hands nothing over: its tasks are dropped.
    virtual void post(std::function<void()> task) = 0;

protected:
    ~WindowTasks() = default;
};

class BackgroundJob {
public:
    // On the work's own thread: the work, which reaches the window through
    // `window` only. What it raises is raised again on the window's thread,
    // unless the work was given up. It uses nothing that the window's thread
    // may change or end meanwhile but what it owns, or shares with it.
    virtual void run(WindowTasks& window) = 0;
    // On the window's thread, once the user asks the work to stop, and
    // again every tenth of a second until run() returns or the work is
    // given up: makes run() end soon, waking any wait that it is blocked in.
    virtual void stop() noexcept = 0;
    // On the window's thread, now and then once the work is slow: how far
    // it has come, to be shown in the progress label.
    virtual std::string progress() const = 0;

protected:
    ~BackgroundJob() = default;
};

struct BackgroundWorkSettings {
    // Shows the progress while the work is slow, and then what it showed
    // before, unless the work itself has given it a text meanwhile.
    TLabel* progressLabel = nullptr;
    // How long the work may take to end once it has been asked to stop,
    // before it is given up: room for a run to hand over what it found.
    std::chrono::milliseconds stopGrace{1000};
    // Work that has not ended by then is given up too; none: no bound.
    std::optional<std::chrono::milliseconds> timeBound{};
};

}  // namespace toolkit
