#pragma once
// One piece of background work while it lasts: its thread, the tasks that it
// hands to the window's thread, in order, and what the window shows
// meanwhile. The application object runs it (TApplication::runInBackground).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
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

class WorkerThread final : public ResponsiveWait, public WindowThread {
public:
    WorkerThread(ApplicationPeer& peer, TForm& form, BackgroundJob& job, const BackgroundWorkSettings& settings);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs the work on its own thread to its end, while the window's thread
    // runs what it hands over and keeps the window alive. Raises what a
    // task on the window's thread raised, else EAbort when the user stopped
    // the work and it failed, else what the work raised.
    void run();

    bool finished() const noexcept override;
    bool showing() const noexcept override { return slow_; }
    void poll() noexcept override;
    void stopAsked() noexcept override;
    bool takesInput(const ControlPeer& control) const noexcept override;

    void post(std::function<void()> task) override;

private:
    using Clock = std::chrono::steady_clock;

    void work() noexcept;
    void runTasks() noexcept;
    // A failure on the window's thread ends the work; it is the error to raise.
    void failOnWindowThread(std::exception_ptr error) noexcept;
    void stopWork() noexcept;
    void becomeSlow();
    void showProgress();
    void endSlow();
    bool live(const TControl& control) const noexcept;

    ApplicationPeer& peer_;
    TForm& form_;
    BackgroundJob& job_;
    const BackgroundWorkSettings& settings_;
    std::thread thread_;

    mutable std::mutex mutex_;  // guards what the two threads share, below
    std::condition_variable roomForTasks_;
    std::deque<std::function<void()>> tasks_;  // posted, not yet run
    bool workDone_ = false;
    bool stopping_ = false;  // the user asked to stop, or the window's side failed
    std::exception_ptr workError_;
    std::exception_ptr windowError_;  // from a task, or from showing the work

    // The window's thread's own.
    Clock::time_point started_;
    Clock::time_point lastProgress_;
    Clock::time_point lastStop_;
    bool slow_ = false;
    bool userStopped_ = false;
    std::vector<TControl*> disabled_;  // by this work, enabled again at its end
    TLabel* progressLabel_ = nullptr;  // null once the work gave it a text of its own
    std::string textBefore_;           // the progress label's, before the progress
    std::string progressShown_;        // the last progress text shown
    bool progressOnLabel_ = false;     // whether progressShown_ has been shown
};

}  // namespace toolkit
