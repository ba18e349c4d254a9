// What the window shows at the moment work turns slow, on every backend,
// through the real wait: work that gives the status a text of its own just
// then keeps it, however the window's thread and the work's interleave.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "BackendSupport.h"
#include "WindowTexts.h"
#include "ui/Shell.h"

namespace {

// Work that ends with a status of its own in the first task the window's
// thread runs once it shows the work as busy, which is before the window
// would show the work's progress. Each of its tasks waits, before it ends,
// until the next one is posted, so that one is always waiting when the
// window turns busy.
class EndingAsItTurnsBusy final : public toolkit::BackgroundJob {
public:
    EndingAsItTurnsBusy(TForm1& form, std::string status) : form_(form), status_(std::move(status)) {}

    void run(toolkit::WindowThread& window) override {
        for (int index = 0;; ++index) {
            {
                const std::lock_guard lock(mutex_);
                if (ended_) return;
                posted_ = index;
            }
            changed_.notify_all();
            window.post([this, index] { probe(index); });
        }
    }
    void stop() noexcept override {}
    std::string progress() const override { return "Идёт сравнение... 99%"; }

    bool sawBusy() const {
        const std::lock_guard lock(mutex_);
        return ended_;
    }

private:
    // On the window's thread.
    void probe(int index) {
        std::unique_lock lock(mutex_);
        if (ended_) return;
        if (!form_.Button1.enabled()) {  // the busy look is on
            form_.Label7.setCaption(status_);
            ended_ = true;
            return;
        }
        changed_.wait_for(lock, std::chrono::seconds(1), [&] { return posted_ > index; });
    }

    TForm1& form_;
    const std::string status_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int posted_ = -1;
    bool ended_ = false;
};

}  // namespace

TEST(BusyLook, StatusThatWorkSetsJustAsItTurnsSlowStaysAtItsEnd) {
    auto application = startApplication();
    TForm1& form = startUp(*application);
    showAndSettle(form);
    ASSERT_EQ(form.Label7.caption(), kPrompt);
    EndingAsItTurnsBusy work(form, kDone);
    application->runInBackground(work, {&form.Label7, {&form.Button2}});
    ASSERT_TRUE(work.sawBusy());
    EXPECT_EQ(form.Label7.caption(), kDone)
        << "the work's own status is the run's end: neither progress nor the one before";
    EXPECT_TRUE(form.Button1.enabled());
}
