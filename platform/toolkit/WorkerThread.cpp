#include "WorkerThread.h"

#include "TForm.h"
#include "TLabel.h"
#include "platform/errors/Exception.h"

namespace toolkit {

namespace {

using std::chrono::milliseconds;

// Work that ends sooner changes nothing on the screen while it runs.
constexpr milliseconds kSlowAfter{500};
constexpr milliseconds kProgressEvery{200};
// Stopping is asked again until the work has ended: a stop that came just
// before a blocking wait began may have found nothing to wake.
constexpr milliseconds kStopEvery{100};
// Tasks waiting for the window's thread before the work waits for it.
constexpr std::size_t kMostWaitingTasks = 4;
// Tasks are run for about this long at a time, so that the window goes on
// painting and answering the system between them, however fast they come.
constexpr milliseconds kTasksAtATime{10};

}  // namespace

WorkerThread::WorkerThread(ApplicationPeer& peer, TForm& form, BackgroundJob& job,
                           const BackgroundWorkSettings& settings)
    : peer_(peer), form_(form), job_(job), settings_(settings), progressLabel_(settings.progressLabel) {}

WorkerThread::~WorkerThread() {
    if (!thread_.joinable()) return;
    stopWork();
    thread_.join();
}

void WorkerThread::run() {
    started_ = Clock::now();
    thread_ = std::thread([this] { work(); });
    peer_.runResponsiveWait(*this);
    thread_.join();
    endSlow();
    if (windowError_) std::rethrow_exception(windowError_);
    if (workError_) {
        if (userStopped_) throw EAbort("stopped by the user");
        std::rethrow_exception(workError_);
    }
}

void WorkerThread::work() noexcept {
    std::exception_ptr error;
    try {
        job_.run(*this);
    } catch (...) {
        error = std::current_exception();
    }
    // Woken while the lock is held, so that the wait cannot end, and its
    // peer go, before the wake-up is sent.
    const std::lock_guard lock(mutex_);
    workError_ = error;
    workDone_ = true;
    peer_.wake();
}

void WorkerThread::post(std::function<void()> task) {
    {
        std::unique_lock lock(mutex_);
        roomForTasks_.wait(lock, [this] { return tasks_.size() < kMostWaitingTasks || stopping_; });
        if (windowError_) return;  // the window's side has failed: nothing more reaches it
        tasks_.push_back(std::move(task));
    }
    peer_.wake();
}

bool WorkerThread::finished() const noexcept {
    const std::lock_guard lock(mutex_);
    return workDone_ && (tasks_.empty() || windowError_);
}

void WorkerThread::poll() noexcept {
    runTasks();
    const Clock::time_point now = Clock::now();
    try {
        // The progress comes a poll after the rest of the busy look, so that
        // the window answers the system between the two.
        if (!slow_ && now - started_ >= kSlowAfter && !finished()) becomeSlow();
        else if (slow_ && now - lastProgress_ >= kProgressEvery) showProgress();
    } catch (...) {
        failOnWindowThread(std::current_exception());
    }
    bool stopping = false;
    bool done = false;
    {
        const std::lock_guard lock(mutex_);
        stopping = stopping_;
        done = workDone_;
    }
    if (stopping && !done && now - lastStop_ >= kStopEvery) stopWork();
}

void WorkerThread::runTasks() noexcept {
    const Clock::time_point until = Clock::now() + kTasksAtATime;
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(mutex_);
            if (tasks_.empty() || windowError_) return;
            if (Clock::now() >= until) {
                peer_.wake();  // the rest at the next poll, soon
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        roomForTasks_.notify_one();
        try {
            task();
        } catch (...) {
            failOnWindowThread(std::current_exception());
            return;
        }
    }
}

void WorkerThread::failOnWindowThread(std::exception_ptr error) noexcept {
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        if (!windowError_) windowError_ = error;
        stopping_ = true;
        dropped.swap(tasks_);
    }
    roomForTasks_.notify_all();
    stopWork();
}

void WorkerThread::stopAsked() noexcept {
    userStopped_ = true;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    roomForTasks_.notify_all();
    stopWork();
}

void WorkerThread::stopWork() noexcept {
    lastStop_ = Clock::now();
    job_.stop();
}

bool WorkerThread::live(const TControl& control) const noexcept {
    for (const TControl* liveControl : settings_.liveControls)
        if (liveControl == &control) return true;
    return false;
}

bool WorkerThread::takesInput(const ControlPeer& control) const noexcept {
    for (const TControl* liveControl : settings_.liveControls)
        if (&liveControl->peer() == &control) return true;
    return false;
}

void WorkerThread::becomeSlow() {
    slow_ = true;
    form_.peer().setBusy(true);
    // Controls that take no input stay as they are: the progress label
    // shows the progress.
    for (const auto& control : form_.controls()) {
        if (!control->takesInput() || live(*control) || !control->enabled()) continue;
        control->setEnabled(false);
        disabled_.push_back(control.get());
    }
    if (progressLabel_) textBefore_ = progressLabel_->caption();
    lastProgress_ = Clock::now() - kProgressEvery;  // due at the next poll
    peer_.wake();
}

void WorkerThread::showProgress() {
    lastProgress_ = Clock::now();
    if (!progressLabel_) return;
    // The label shows what it showed when the work turned slow, or the
    // progress last shown; anything else is a text the work gave it, which
    // stays, also when the work gave it just before the first progress.
    if (progressLabel_->caption() != (progressOnLabel_ ? progressShown_ : textBefore_)) {
        progressLabel_ = nullptr;
        return;
    }
    std::string text = job_.progress();
    if (progressOnLabel_ && text == progressShown_) return;  // only changes are shown, and read out
    progressLabel_->setPassingCaption(text);
    progressShown_ = std::move(text);
    progressOnLabel_ = true;
}

void WorkerThread::endSlow() {
    if (!slow_) return;
    slow_ = false;
    for (TControl* control : disabled_) control->setEnabled(true);
    disabled_.clear();
    form_.peer().setBusy(false);
    if (progressLabel_ && progressOnLabel_ && progressLabel_->caption() == progressShown_)
        progressLabel_->setCaption(textBefore_);
}

}  // namespace toolkit
