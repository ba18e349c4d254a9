#include "WorkerThread.h"

#include "TForm.h"
#include "TLabel.h"
#include "UnwaitedThreads.h"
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

// Leaves work given up to end on its own thread, which is joined once the
// work has returned. Only the thread keeps what it shares with the window's.
template <typename Shared>
void leaveToEnd(std::thread& thread, const std::shared_ptr<Shared>& shared) {
    leaveUnwaited(std::move(thread), [watched = std::weak_ptr<Shared>(shared)] {
        const std::shared_ptr<Shared> kept = watched.lock();
        if (!kept) return true;
        const std::lock_guard lock(kept->mutex);
        return kept->workDone;
    });
}

}  // namespace

// What the two threads share, under the lock. The work's thread keeps it as
// long as it runs, so that work given up never reaches into what the
// window's thread has left behind: from then on it neither wakes the window
// nor hands anything over.
struct WorkerThread::Shared final : WindowTasks {
    Shared(ApplicationPeer& peer, std::shared_ptr<BackgroundJob> job) : peer(peer), job(std::move(job)) {}

    // On the work's own thread.
    void work() noexcept {
        std::exception_ptr error;
        try {
            job->run(*this);
        } catch (...) {
            error = std::current_exception();
        }
        // Woken while the lock is held, so that the wait cannot end, and its
        // peer go, before the wake-up is sent.
        const std::lock_guard lock(mutex);
        workError = error;
        workDone = true;
        if (!givenUp) peer.wake();
    }

    void post(std::function<void()> task) override {
        std::unique_lock lock(mutex);
        roomForTasks.wait(lock, [this] { return tasks.size() < kMostWaitingTasks || stopping; });
        // The window's side has failed, or waits no more: nothing more reaches it.
        if (windowError || givenUp) return;
        tasks.push_back(std::move(task));
        peer.wake();
    }

    ApplicationPeer& peer;
    const std::shared_ptr<BackgroundJob> job;

    std::mutex mutex;  // guards what follows
    std::condition_variable roomForTasks;
    std::deque<std::function<void()>> tasks;  // posted, not yet run
    bool workDone = false;
    bool stopping = false;  // the user asked to stop, or the window's side failed
    bool givenUp = false;   // the window's thread waits no more
    std::exception_ptr workError;
    std::exception_ptr windowError;  // from a task, or from showing the work
};

WorkerThread::WorkerThread(ApplicationPeer& peer, TForm& form, std::shared_ptr<BackgroundJob> job,
                           const BackgroundWorkSettings& settings)
    : peer_(peer),
      form_(form),
      settings_(settings),
      shared_(std::make_shared<Shared>(peer, std::move(job))),
      progressLabel_(settings.progressLabel) {}

WorkerThread::~WorkerThread() {
    if (!thread_.joinable()) return;
    stopWork();
    giveUp();
    leaveToEnd(thread_, shared_);
}

bool WorkerThread::run() {
    started_ = Clock::now();
    thread_ = std::thread([shared = shared_] { shared->work(); });
    peer_.runResponsiveWait(*this);
    bool givenUp = false;
    {
        const std::lock_guard lock(shared_->mutex);
        givenUp = shared_->givenUp;
    }
    if (givenUp) leaveToEnd(thread_, shared_);
    else thread_.join();
    endSlow();
    // Once given up, what the work raises is its own: it is not read here.
    if (shared_->windowError) std::rethrow_exception(shared_->windowError);
    if (givenUp && !userStopped_) return false;  // at its time bound
    if (userStopped_ && (givenUp || shared_->workError)) throw EAbort("stopped by the user");
    if (shared_->workError) std::rethrow_exception(shared_->workError);
    return true;
}

bool WorkerThread::finished() const noexcept {
    const std::lock_guard lock(shared_->mutex);
    return (shared_->workDone || shared_->givenUp) && (shared_->tasks.empty() || shared_->windowError);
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
        const std::lock_guard lock(shared_->mutex);
        stopping = shared_->stopping;
        done = shared_->workDone || shared_->givenUp;
    }
    if (done) return;
    if (settings_.timeBound && now - started_ >= *settings_.timeBound) {
        pastBound_ = true;
        stopWork();
        giveUp();
    } else if (stopping && now - firstStop_ >= settings_.stopGrace) {
        giveUp();
    } else if (stopping && now - lastStop_ >= kStopEvery) {
        stopWork();
    }
}

void WorkerThread::runTasks() noexcept {
    const Clock::time_point until = Clock::now() + kTasksAtATime;
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(shared_->mutex);
            if (shared_->tasks.empty() || shared_->windowError) return;
            if (Clock::now() >= until) {
                peer_.wake();  // the rest at the next poll, soon
                return;
            }
            task = std::move(shared_->tasks.front());
            shared_->tasks.pop_front();
        }
        shared_->roomForTasks.notify_one();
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
        const std::lock_guard lock(shared_->mutex);
        if (!shared_->windowError) shared_->windowError = error;
        shared_->stopping = true;
        dropped.swap(shared_->tasks);
    }
    shared_->roomForTasks.notify_all();
    stopWork();
}

void WorkerThread::stopAsked() noexcept {
    userStopped_ = true;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->roomForTasks.notify_all();
    stopWork();
    peer_.wake();  // so that work that cannot wait out its grace is given up soon
}

void WorkerThread::stopWork() noexcept {
    lastStop_ = Clock::now();
    if (!stopSent_) firstStop_ = lastStop_;
    stopSent_ = true;
    shared_->job->stop();
}

void WorkerThread::giveUp() noexcept {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->givenUp = true;
        shared_->stopping = true;
    }
    shared_->roomForTasks.notify_all();
}

bool WorkerThread::live(const TControl& control) const noexcept {
    for (const TControl* liveControl : form_.liveDuringWork())
        if (liveControl == &control) return true;
    return false;
}

bool WorkerThread::takesInput(const ControlPeer& control) const noexcept {
    for (const TControl* liveControl : form_.liveDuringWork())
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
    std::string text = shared_->job->progress();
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
