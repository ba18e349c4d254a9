// Background work on the recording backend, through WorkerThread itself: what
// the work hands over runs on the window's thread in its order, an error
// of either thread ends the work and is raised again, a stop asked ends it
// as stopped by the user, work that does not end once asked to stop, or by
// its time bound, is given up, the work never runs more than four tasks
// ahead of the window but for once it is to stop, and the controls are as
// they were once the work is over, however long it took.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors/Exception.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TButton.h"
#include "platform/toolkit/TCheckBox.h"
#include "platform/toolkit/TEdit.h"
#include "platform/toolkit/TForm.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/WorkerThread.h"
#include "support/RecordingBackend.h"

using recording::recorded;
using std::chrono::milliseconds;
using toolkit::WindowTasks;

namespace {

constexpr const char* kWindow = R"({"kind": "TWorkForm", "name": "Form", "Width": 300, "Height": 200, "controls": [
    {"kind": "TEdit", "name": "Path"},
    {"kind": "TButton", "name": "Start"},
    {"kind": "TButton", "name": "Exit"},
    {"kind": "TCheckBox", "name": "Repeat"},
    {"kind": "TLabel", "name": "Status", "Caption": "ready"},
    {"kind": "TLabel", "name": "Count", "Caption": "0"}]})";
constexpr const char* kProgress = "half way";

// What the window showed at a moment, as its peers were told.
struct Shown {
    bool busy = false;
    std::vector<bool> enabled;  // Path, Start, Exit, Repeat
    std::string status;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& shown, std::ostream* out) {
        *out << (shown.busy ? "busy," : "not busy,") << " enabled";
        for (bool enabled : shown.enabled) *out << ' ' << enabled;
        *out << ", status \"" << shown.status << '"';
    }
};

class Work;
using Script = std::function<void(Work&, WindowTasks&)>;

// A job that runs a script, and what it did: the tasks run on the window's
// thread, in order, and whether it was asked to stop.
class Work final : public toolkit::BackgroundJob {
public:
    Work(Script script, toolkit::TForm& form) : script_(std::move(script)), form_(form) {}

    void run(WindowTasks& window) override { script_(*this, window); }
    void stop() noexcept override {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::string progress() const override { return kProgress; }

    // On the worker: hands over a task that notes `name` where it runs.
    void post(WindowTasks& window, std::string name, std::function<void()> also = {}) {
        window.post([this, name, also] {
            ran.push_back(std::this_thread::get_id() == windowThread ? name : name + " (not on the window's thread)");
            if (also) also();
        });
        const std::lock_guard lock(mutex_);
        ++posted_;
        changed_.notify_all();
    }
    // Waits until the work is asked to stop, or the condition holds.
    void waitForStop() {
        waitUntil([this] { return stopped_; });
    }
    // Waits, stop or not, until let go: as a read that never returns.
    void hang() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return letGo_; });
    }
    void letGo() {
        const std::lock_guard lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }
    bool waitForPosted(int count, milliseconds atMost = milliseconds(10'000)) {
        return waitUntil([this, count] { return posted_ >= count; }, atMost);
    }
    bool stopped() {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }
    toolkit::TLabel& status() const { return form_.find<toolkit::TLabel>("Status"); }
    Shown shown() const {
        Shown now{recording::recorded(form_).busy, {}, status().caption()};
        for (const char* name : {"Path", "Start", "Exit", "Repeat"})
            now.enabled.push_back(recorded(form_.find<toolkit::TControl>(name)).enabled);
        return now;
    }

    toolkit::WorkerThread* worker = nullptr;
    std::thread::id windowThread = std::this_thread::get_id();
    std::vector<std::string> ran;  // the window thread's own
    std::vector<Shown> seen;       // by tasks, the window thread's own

private:
    template <class Condition>
    bool waitUntil(Condition condition, milliseconds atMost = milliseconds(10'000)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, atMost, condition);
    }

    Script script_;
    toolkit::TForm& form_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    bool letGo_ = false;
    int posted_ = 0;
};

// A window of every kind of control, one of them disabled before the work.
struct Window {
    Window() { form.find<toolkit::TCheckBox>("Repeat").setEnabled(false); }

    int argc = 0;
    toolkit::TApplication application{argc, nullptr};
    toolkit::TForm form{application, "TWorkForm", kWindow, toolkit::HandlerTable{}};
};

// Work that runs until the window shows it as slow, with its progress, as a
// task sees it (noted in `seen`, once).
void untilShownSlow(Work& work, WindowTasks& window) {
    auto slow = std::make_shared<std::atomic<bool>>(false);
    for (int probe = 0; !*slow && probe < 20'000; ++probe) {
        work.post(window, "probe", [&work, slow] {
            const Shown now = work.shown();
            if (*slow || !now.busy || now.status != kProgress) return;
            work.seen.push_back(now);
            *slow = true;
        });
        std::this_thread::sleep_for(milliseconds(1));
    }
}

// Work whose first task once the window shows it as busy, which runs before
// the progress shows, gives the progress label a caption of its own, as a
// run's end does when the run ends just then. A task always waits: each
// waits, before it ends, until the next is posted.
void captionAsItTurnsSlow(Work& work, WindowTasks& window) {
    auto given = std::make_shared<std::atomic<bool>>(false);
    for (int probe = 0; !*given && probe < 200'000; ++probe) {
        work.post(window, "probe", [&work, given, probe] {
            if (*given) return;
            if (!work.shown().busy) {
                work.waitForPosted(probe + 2, milliseconds(1000));
                return;
            }
            work.ran.push_back(work.status().caption() == kProgress ? "the progress came first" : "caption");
            work.status().setCaption("done");
            *given = true;
        });
    }
}

}  // namespace

TEST(WorkerThread, RunsTheWorkByItsRules) {
    const Shown before{false, {true, true, true, false}, "ready"};
    struct Case {
        const char* name;
        Script script;
        const char* raised;            // the message run() raises, or nullptr
        bool aborted;                  // and that it is EAbort
        std::vector<std::string> ran;  // the tasks run on the window's thread, in order
        bool stopped;                  // whether the work was asked to stop
        std::vector<Shown> seen;       // what the tasks saw of the window
        const char* statusAfter = "ready";
        std::optional<milliseconds> timeBound = std::nullopt;
        bool ended = true;  // what run() answers: false once given up at the bound
    };
    const Shown slow{true, {false, false, true, false}, kProgress};
    // clang-format off
    const Case cases[] = {
        {"a job's result reaches the window in order",
         [](Work& work, WindowTasks& window) {
             for (const char* name : {"a", "b", "c"}) work.post(window, name);
         }, nullptr, false, {"a", "b", "c"}, false, {}},
        {"an error raised on the worker is raised again, after what came before it",
         [](Work& work, WindowTasks& window) {
             work.post(window, "a");
             throw EInOutError(5, "File access denied");
         }, "File access denied", false, {"a"}, false, {}},
        {"an error raised in a task stops the work, drops what comes after and is raised",
         [](Work& work, WindowTasks& window) {
             work.post(window, "a", [] { throw Exception("the task failed"); });
             work.post(window, "b");
             work.waitForStop();
         }, "the task failed", false, {"a"}, true, {}},
        {"a stop asked ends failing work as stopped by the user",
         [](Work& work, WindowTasks& window) {
             work.post(window, "Escape", [&work] { work.worker->stopAsked(); });
             work.waitForStop();
             throw EInOutError(995, "I/O error 995");
         }, "stopped by the user", true, {"Escape"}, true, {}},
        {"a stop asked of work that ends well raises nothing",
         [](Work& work, WindowTasks& window) {
             work.post(window, "Escape", [&work] { work.worker->stopAsked(); });
             work.waitForStop();
         }, nullptr, false, {"Escape"}, true, {}},
        {"a post while four tasks wait waits for the window, but not once the work is to stop",
         [](Work& work, WindowTasks& window) {
             work.post(window, "held", [&work] {
                 work.waitForPosted(5);  // the four after it wait
                 // The worker's chance to post a fifth, which it must not take.
                 if (work.waitForPosted(6, milliseconds(100))) work.ran.push_back("a fifth posted");
                 work.worker->stopAsked();
                 if (!work.waitForPosted(6)) work.ran.push_back("no fifth once stopping");
             });
             for (const char* name : {"1", "2", "3", "4", "5"}) work.post(window, name);
         }, nullptr, false, {"held", "1", "2", "3", "4", "5"}, true, {}},
        {"slow work shows the busy window and its progress, then the window as before",
         [](Work& work, WindowTasks& window) { untilShownSlow(work, window); },
         nullptr, false, {}, false, {slow}},
        {"a caption the slow work gives the progress label stays",
         [](Work& work, WindowTasks& window) {
             untilShownSlow(work, window);
             work.post(window, "caption", [&work] { work.status().setCaption("done"); });
         }, nullptr, false, {"caption"}, false, {slow}, "done"},
        {"a caption the work gives the progress label as the window turns busy stays",
         [](Work& work, WindowTasks& window) { captionAsItTurnsSlow(work, window); },
         nullptr, false, {"caption"}, false, {}, "done"},
        {"work that does not end once asked to stop is given up, as stopped by the user",
         [](Work& work, WindowTasks& window) {
             work.post(window, "Escape", [&work] { work.worker->stopAsked(); });
             work.hang();
             work.post(window, "after it was given up");
         }, "stopped by the user", true, {"Escape"}, true, {}},
        {"work that has not ended by its time bound is given up, and run() answers so",
         [](Work& work, WindowTasks& window) {
             work.hang();
             work.post(window, "after it was given up");
         }, nullptr, false, {}, true, {}, "ready", milliseconds(50), false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        const auto shared = std::make_shared<Work>(c.script, window.form);
        Work& work = *shared;
        ASSERT_EQ(work.shown(), before);
        std::string raised;
        bool aborted = false;
        bool ended = false;
        try {
            toolkit::BackgroundWorkSettings settings{&work.status()};
            settings.timeBound = c.timeBound;
            window.form.setLiveDuringWork({&window.form.find<toolkit::TButton>("Exit")});
            toolkit::WorkerThread worker(recording::recordedApplication(window.application), window.form, shared,
                                         settings);
            work.worker = &worker;
            ended = worker.run();
        } catch (const EAbort& error) {
            raised = error.message();
            aborted = true;
        } catch (const Exception& error) {
            raised = error.message();
        }
        EXPECT_EQ(raised, c.raised ? c.raised : "");
        EXPECT_EQ(aborted, c.aborted);
        if (!c.raised) {
            EXPECT_EQ(ended, c.ended);
        }
        // Work given up hangs on: let go, it hands over nothing more, and its
        // thread lets go of the job.
        work.letGo();
        while (shared.use_count() > 1) std::this_thread::sleep_for(milliseconds(1));
        std::vector<std::string> ran;
        for (const auto& name : work.ran)
            if (name != "probe") ran.push_back(name);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(work.stopped(), c.stopped);
        EXPECT_EQ(work.seen, c.seen);
        Shown after = before;
        after.status = c.statusAfter;
        EXPECT_EQ(work.shown(), after);
    }
}
