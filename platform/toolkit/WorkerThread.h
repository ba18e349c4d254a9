#pragma once
// One piece of background work while it lasts: its thread, the tasks that it
// hands to the window's thread, in order, and what the window shows
// meanwhile. The application object runs it (TApplication::runInBackground).
//
// Work that does not end soon after it was asked to stop (a read that never
// returns), or by its time bound, is given up: the window's thread stops
// waiting for it and goes on as after a stopped run. Its thread is left to
// end on its own, keeping what it uses (the job, and what the two threads
// share here) for as long as it runs; nothing it hands over or raises from
// then on reaches the window.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Backend.h"
#include "BackgroundWork.h"

namespace toolkit {

class TControl;
class TForm;
class TLabel;

class WorkerThread final : public ResponsiveWait {
public:
    WorkerThread(ApplicationPeer& peer, TForm& form, std::shared_ptr<BackgroundJob> job,
                 const BackgroundWorkSettings& settings);
    // Work still running is stopped and given up.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs the work on its own thread until it ends or is given up, while
    // the window's thread runs what it hands over and keeps the window
    // alive. True when it ended; false when it was given up at its time
    // bound. Raises what a task on the window's thread raised, else EAbort
    // when the user stopped the work and it failed or was given up, else
    // what the work raised.
    bool run();

    bool finished() const noexcept override;
    bool showing() const noexcept override { return slow_; }
    void poll() noexcept override;
    void stopAsked() noexcept override;
    bool takesInput(const ControlPeer& control) const noexcept override;

private:
    using Clock = std::chrono::steady_clock;
    struct Shared;

    void runTasks() noexcept;
    // A failure on the window's thread ends the work; it is the error to raise.
    void failOnWindowThread(std::exception_ptr error) noexcept;
    // Asks the work to stop, the first time also from when the grace counts.
    void stopWork() noexcept;
    void giveUp() noexcept;
    void becomeSlow();
    void showProgress();
    void endSlow();
    bool live(const TControl& control) const noexcept;

    ApplicationPeer& peer_;
    TForm& form_;
    const BackgroundWorkSettings& settings_;
    // What the work's thread shares with the window's, kept by both.
    std::shared_ptr<Shared> shared_;
    std::thread thread_;

    // The window's thread's own.
    Clock::time_point started_;
    Clock::time_point lastProgress_;
    Clock::time_point lastStop_;
    Clock::time_point firstStop_;  // valid once stopSent_
    bool stopSent_ = false;
    bool slow_ = false;
    bool userStopped_ = false;
    bool pastBound_ = false;           // given up at the time bound
    std::vector<TControl*> disabled_;  // by this work, enabled again at its end
    TLabel* progressLabel_ = nullptr;  // null once the work gave it a text of its own
    std::string textBefore_;           // the progress label's, before the progress
    std::string progressShown_;        // the last progress text shown
    bool progressOnLabel_ = false;     // whether progressShown_ has been shown
};

}  // namespace toolkit
