// How the program ends, on every backend. Each test that ends a process runs
// in a child of its own.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "BackendSupport.h"
#include "FormDriver.h"
#include "WindowDriver.h"
#include "ui/Shell.h"

namespace {

class Shell : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(Shell, ClosingTheWindowEndsTheLoopAndThenTheProcessWithCodeZero) {
    for (const auto& way : waysToClose()) {
        SCOPED_TRACE(way.name);
        EXPECT_EXIT(
            {
                auto application = startApplication();
                TForm1& form = startUp(*application);
                way.start(form);
                application->run();
                std::fputs("the loop ended\n", stderr);
                application->halt(0);
            },
            ::testing::ExitedWithCode(0), "the loop ended");
    }
}

// The exit button ends the process from inside its click: no event that
// waits runs after it, and the window takes no more input.
TEST_F(Shell, ExitButtonEndsTheProcessAtOnceWithCodeZero) {
    EXPECT_EXIT(
        {
            auto window = startWindow();
            window->runEventLoop([&] {
                window->at(0, [] { std::_Exit(4); });  // an event that waited ran: the process went on
                window->click("Button2");
                window->closeWindow();  // taken only if the process went on: it ends the loop
            });
            std::exit(3);  // the loop must not end
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Shell, WindowThatCannotBeBuiltEndsInTheLastResortBoxAndCodeOne) {
    EXPECT_EXIT(
        {
            auto application = startApplication();
            application->setTitle("Ровнемер");
            reportNextBoxOnStandardError();
            application->createForm<BrokenForm>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "\\[box caption=Application Error text=.*control 1 \\(Label1\\), Colour: unknown property\\. "
        "owner=none icon=stop\\]");
}

namespace {

// Work whose last result fails on the window's thread, as handing over a
// pane's last batch does when memory runs out.
class FailingLastHandOver final : public toolkit::BackgroundJob {
public:
    void run(toolkit::WindowTasks& window) override {
        window.post([] {});
        window.post([] { throw std::bad_alloc(); });
    }
    void stop() noexcept override {}
    std::string progress() const override { return {}; }
};

}  // namespace

TEST_F(Shell, FailureOnTheWindowsThreadAtTheEndOfBackgroundWorkIsShown) {
    EXPECT_EXIT(
        {
            auto application = startApplication();
            TForm1& form = startUp(*application);
            form.peer().show(toolkit::ShowCommand::Normal);
            reportNextBoxOnStandardError();
            const auto work = std::make_shared<FailingLastHandOver>();
            application->guard([&] { application->runInBackground(work, {&form.Label7}); });
            application->halt(0);
        },
        ::testing::ExitedWithCode(0), R"(\[box caption=Ровнемер text=Out of memory\. owner=some icon=stop\])");
}
