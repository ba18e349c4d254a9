// Runs whose read never returns (a disk or a share that stops answering),
// on every backend, driven as a user drives them, over scripted files whose
// reads hang until the test lets them go: Escape gives the window back all
// the same, a second run goes to its end while the first still hangs, and
// what the first does once its read returns reaches nothing of the
// window's, nor of the run after it, nor the window's end.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "WindowDriver.h"
#include "WindowTexts.h"
#include "support/ScriptedFiles.h"

namespace {

const Lines kControls = {"Edit1", "Edit2", "Button1", "Memo1", "Memo2", "Memo3", "FL", "Button2"};

// Gate 2 stands for a second disk, which stops answering later.
constexpr int kSecondDisk = 2;

class HungRead : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        scripted::reset();
        // The first file's disk stops answering after its first two lines.
        scripted::addFile("first.txt", {scripted::bytes("a\r\nb\r\n"), scripted::hang("c\r\n")});
        scripted::addFile("second.txt", {scripted::bytes("a\r\nx\r\nc\r\n")});
    }

    // Every read let go, and every run's reads over: the runs given up have
    // ended their work, whatever is left of their threads.
    void TearDown() override {
        scripted::openGate(1);
        scripted::openGate(kSecondDisk);
        while (scripted::stoppableReads() > 0 || scripted::openHandles() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Types `first` over the first path and runs the comparison from the
    // keyboard, as a user does.
    static void compareAgain(WindowDriver& window, const std::string& first) {
        window.click("Edit1");
        window.press(Key::A, Ctrl);
        window.type(first);
        window.press(Key::Enter);
        window.press(Key::Enter);
        window.press(Key::Enter);
    }
};

}  // namespace

TEST_F(HungRead, EscapeGivesTheWindowBackFromARunWhoseReadNeverReturns) {
    auto window = startWindowWithPaths("first.txt", "second.txt");
    const Lines report = window->lines("Memo3");
    std::size_t hangingAtEscape = 0;
    bool busy = false;
    window->at(900, [&] {
        hangingAtEscape = scripted::hangingReads();
        busy = window->busyCursor();
        window->press(Key::Escape);
    });
    window->at(8000, [] { scripted::openGate(1); });  // else a window that never came back would hold the test
    window->click("Button1");

    EXPECT_EQ(hangingAtEscape, 1u) << "Escape came while the run was in a read that does not return";
    EXPECT_TRUE(busy);
    EXPECT_EQ(scripted::hangingReads(), 1u) << "the window came back while that read still hangs";
    EXPECT_TRUE(window->takeErrorBoxes().empty()) << "as a stopped run, silently";
    EXPECT_EQ(window->text("Label7"), kPrompt) << "the status is what it was before";
    EXPECT_EQ(window->lines("Memo3"), report);
    EXPECT_TRUE(window->lines("Memo1").empty()) << "the panes hold what the run had handed over: their clearing";
    EXPECT_TRUE(window->lines("Memo2").empty());
    for (const auto& control : kControls) EXPECT_TRUE(window->enabled(control)) << control;
    EXPECT_FALSE(window->busyCursor());
    EXPECT_EQ(window->focused(), "Button1") << "the focus is back where it was";
}

TEST_F(HungRead, ASecondRunGoesToItsEndWhileTheFirstStillHangsAndTheFirstsEndReachesNothing) {
    // The second run's first file hangs too, on another disk, so that the
    // first run's read returns while the second run is still reading.
    scripted::addFile("other.txt", {scripted::bytes("a\r\n"), scripted::hang("b\r\n", kSecondDisk)});
    auto window = startWindowWithPaths("first.txt", "second.txt");
    window->at(900, [&] { window->press(Key::Escape); });
    window->click("Button1");
    ASSERT_EQ(scripted::hangingReads(), 1u);

    std::size_t hangingDuringSecond = 0;
    window->at(900, [&] {
        hangingDuringSecond = scripted::hangingReads();
        scripted::openGate(1);  // the first run's read returns now, into a run that was given up
        while (scripted::stoppableReads() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        scripted::openGate(kSecondDisk);
    });
    compareAgain(*window, "other.txt");

    EXPECT_EQ(hangingDuringSecond, 2u) << "both runs were in a read that had not returned";
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Label7"), kDone) << "the second run went to its end, on readers of its own";
    EXPECT_EQ(window->text("Label6"), "2");
    EXPECT_EQ(window->lines("Memo1"), Lines{"b"});
    EXPECT_EQ(window->lines("Memo2"), Lines{"x"});
    EXPECT_EQ(window->lines("Memo3"), (Lines{"2,", summary(1)}));
}

TEST_F(HungRead, AGivenUpRunThatEndsAfterTheWindowIsGoneReachesNothingOfIt) {
    {
        auto window = startWindowWithPaths("first.txt", "second.txt");
        window->at(900, [&] { window->press(Key::Escape); });
        window->click("Button1");
        ASSERT_EQ(scripted::hangingReads(), 1u);
    }
    scripted::openGate(1);  // the window and the application are gone by now
    while (scripted::stoppableReads() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(scripted::openHandles(), 0u) << "the run closed what it had opened, on its own";
}

TEST_F(HungRead, TheExitButtonAndClosingTheWindowEndTheProgramWhileAReadNeverReturns) {
    struct Way {
        const char* name;
        bool givenUp;  // Escape came first, and the window is back
        std::function<void(WindowDriver&)> end;
    };
    const Way ways[] = {
        {"the exit button during the run", false, [](WindowDriver& window) { window.click("Button2"); }},
        {"closing the window during the run", false, [](WindowDriver& window) { window.closeWindow(); }},
        {"the exit button once the run was given up", true, [](WindowDriver& window) { window.click("Button2"); }},
        {"closing the window once the run was given up", true, [](WindowDriver& window) { window.closeWindow(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EXIT(
            {
                auto window = startWindowWithPaths("first.txt", "second.txt");
                if (way.givenUp) {
                    window->at(900, [&] { window->press(Key::Escape); });
                    window->click("Button1");
                    window->runEventLoop([&] {
                        std::fprintf(stderr, "ending by %s\n", way.name);
                        way.end(*window);
                    });
                    window.reset();  // the loop ended: the program's end destroys the window
                    std::_Exit(0);
                }
                window->at(900, [&] {
                    std::fprintf(stderr, "ending by %s\n", way.name);
                    way.end(*window);
                });
                window->at(6000, [] { std::_Exit(4); });  // the program went on
                window->click("Button1");
                std::_Exit(3);  // the run must not end
            },
            ::testing::ExitedWithCode(0), std::string("ending by ") + way.name);
    }
}
