// Runs that take long, on every backend, driven as a user drives them: a run
// that waits for input that never comes keeps the window alive, shows the
// busy cursor and its progress once it is slow, takes no input but Escape,
// the exit button and closing the window, and Escape stops it, silently,
// leaving what it found; meanwhile no path box opens the Open dialog or a
// menu. Input given while a run is still short is handled after it. Each
// test that ends a process runs in a child of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "SilentInput.h"
#include "WindowDriver.h"
#include "WindowTexts.h"
#include "support/TempDir.h"

using Clock = std::chrono::steady_clock;

namespace {

const Lines kControls = {"Edit1", "Edit2", "Button1", "Memo1", "Memo2", "Memo3", "FL", "Button2"};

class LongRun : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    TempDir folder;
};

}  // namespace

namespace {

// What the window showed while a run lasted: while it was still short, and
// once it was slow.
struct WhileItRan {
    struct Seen {
        bool compareEnabled = false;
        std::string status;
        bool busy = false;
    };
    Seen early;
    Seen late;
    bool wrote = false;  // the input's first lines reached the reader
    bool othersDisabled = true;
    bool othersGreyed = true;
    bool exitEnabled = false;
    bool labelsEnabled = false;
};

// Runs the comparison of the window's paths, whose first waits on `first`
// after its first lines, gives it input that must be dropped, notes what the
// window shows, and stops it with Escape once it is slow.
WhileItRan runStoppedByEscape(WindowDriver& window, SilentInput& first) {
    WhileItRan seen;
    Clock::time_point escape;
    window.at(150, [&] {
        seen.wrote = first.write("a\r\nb\r\n");
        seen.early = {window.enabled("Button1"), window.text("Label7"), window.busyCursor()};
        // Input while the run lasts is dropped, neither taken nor kept.
        window.click("Edit1");
        window.type("zz");
        window.click("FL");
    });
    window.at(800, [&] {
        window.pointAt("Memo1");
        window.click("Button1");
        window.click("Edit2");
        window.type("yy");
    });
    window.at(1100, [&] {
        seen.late = {window.enabled("Button1"), window.text("Label7"), window.busyCursor()};
        for (const char* control : {"Edit1", "Edit2", "Memo1", "Memo2", "Memo3", "FL"}) {
            seen.othersDisabled = seen.othersDisabled && !window.enabled(control);
            seen.othersGreyed = seen.othersGreyed && window.looksDisabled(control);
        }
        seen.exitEnabled = window.enabled("Button2");
        seen.labelsEnabled = window.enabled("Label7") && window.enabled("Label6");
        escape = Clock::now();
        window.press(Key::Escape);
    });
    window.click("Button1");
    const auto stopped = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - escape).count();
    std::printf("the run ended %lld ms after Escape\n", static_cast<long long>(stopped));
    return seen;
}

}  // namespace

TEST_F(LongRun, EscapeStopsARunThatWaitsForSilentInputAndLeavesWhatItFound) {
    SilentInput first(folder);
    const std::string second = folder.write("second.txt", "a\r\nx\r\nc\r\n");
    auto window = startWindowWithPaths(first.path(), second);
    ASSERT_EQ(window->focused(), "Button1");
    const Lines report = window->lines("Memo3");
    const WhileItRan seen = runStoppedByEscape(*window, first);

    EXPECT_TRUE(seen.wrote);
    EXPECT_TRUE(seen.early.compareEnabled) << "a run still short changes nothing on the screen";
    EXPECT_EQ(seen.early.status, kPrompt);
    EXPECT_FALSE(seen.early.busy);
    EXPECT_FALSE(seen.late.compareEnabled);
    EXPECT_TRUE(seen.othersDisabled);
    EXPECT_TRUE(seen.othersGreyed) << "a disabled control looks so";
    EXPECT_TRUE(seen.exitEnabled) << "the exit button ends the program at any time";
    EXPECT_TRUE(seen.labelsEnabled) << "labels take no input, and show the progress in their colours";
    EXPECT_EQ(seen.late.status, "Идёт сравнение... 0 МБ") << "the input has no size: the megabytes read so far";
    EXPECT_TRUE(seen.late.busy);

    EXPECT_TRUE(window->takeErrorBoxes().empty()) << "a stopped run ends silently";
    EXPECT_EQ(window->lines("Memo1"), Lines{"b"}) << "the panes hold what the run found";
    EXPECT_EQ(window->lines("Memo2"), Lines{"x"});
    EXPECT_EQ(window->text("Label7"), kPrompt) << "the status is what it was before";
    EXPECT_EQ(window->lines("Memo3"), report) << "no second run, no report";
    EXPECT_EQ(window->text("Edit1"), first.path()) << "nothing typed meanwhile was taken";
    EXPECT_EQ(window->text("Edit2"), second);
    EXPECT_FALSE(window->checked("FL"));
    for (const auto& control : kControls) {
        EXPECT_TRUE(window->enabled(control)) << control;
        EXPECT_FALSE(window->looksDisabled(control)) << control;
    }
    EXPECT_EQ(window->focused(), "Button1") << "the focus is back where it was";
    EXPECT_FALSE(window->busyCursor());

    // The window takes input again: the next run goes to its end.
    const std::string firstFile = folder.write("first.txt", "a\r\nb\r\n");
    window->click("Edit1");
    window->press(Key::A, Ctrl);
    window->type(firstFile);
    window->press(Key::Enter);
    window->press(Key::Enter);
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Label7"), kDone);
}

TEST_F(LongRun, ExitButtonAndClosingEndTheProgramWhileAReadWaits) {
    struct Way {
        const char* name;
        int at;  // ms into the run: slow by then, or still short
        std::function<void(WindowDriver&)> end;
    };
    const Way ways[] = {
        {"the exit button", 900, [](WindowDriver& window) { window.click("Button2"); }},
        {"the exit button while the run is short", 100, [](WindowDriver& window) { window.click("Button2"); }},
        {"closing the window", 900, [](WindowDriver& window) { window.closeWindow(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EXIT(
            {
                SilentInput first(folder);  // a named pipe has one reader: the second path is a file
                auto window = startWindowWithPaths(first.path(), folder.write("second.txt", "x\r\n"));
                window->at(way.at, [&] {
                    std::fprintf(stderr, "ending by %s\n", way.name);
                    way.end(*window);
                });
                window->at(way.at + 5000, [] { std::_Exit(4); });  // the program went on
                window->click("Button1");
                std::_Exit(3);  // the run must not end
            },
            ::testing::ExitedWithCode(0), std::string("ending by ") + way.name);
    }
}

// Ctrl+O, a right click on a path box and typing, while a run lasts: no
// Open dialog, no menu, no suggestions, nothing typed.
TEST_F(LongRun, NeitherTheOpenDialogNorTheContextMenuNorSuggestionsWhileARunLasts) {
    const SilentInput first(folder);
    auto window = startWindowWithPaths(first.path(), folder.write("second.txt", "a\r\n"));
    window->answerFileDialogs(std::nullopt);
    bool menuShown = false;
    window->at(900, [&] {
        window->press(Key::O, Ctrl);
        window->rightClick("Edit1");
        window->type("/");
    });
    window->at(1300, [&] {
        menuShown = window->closeShownMenu();
        window->press(Key::Escape);
    });
    window->click("Button1");
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(window->takeFileDialogs().empty());
    EXPECT_TRUE(window->suggestions("Edit1").empty());
    EXPECT_EQ(window->text("Edit1"), first.path()) << "nothing was typed";
}

// Input given while a run is still short waits for it, as if the run held
// the window's thread: a click into the second path box and a typed
// character, sent during a run of a fifth of a second, come after it, in
// their order, and the typed path clears the results as an edit does. On
// a real display, where the input waits in the system's queue.
TEST(LongRunOnDisplay, InputGivenDuringAShortRunIsHandledAfterItInItsOrder) {
    TempDir folder;
    SilentInput first(folder);
    const std::string second = folder.write("second.txt", "a\r\n");
    auto window = startWindowWithPaths(first.path(), second);
    std::atomic<bool> served{false};
    std::thread writer([&] {
        if (!first.waitForReader()) return;
        served = first.write("a\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.close();
    });
    window->at(50, [&] {
        window->click("Edit2");  // not clicked before: no double click
        window->type("x");
    });
    window->press(Key::Enter);
    for (int round = 0; round < 300 && window->text("Edit2") == second; ++round) window->handleEventsFor(10);
    writer.join();

    EXPECT_TRUE(served) << "the run read the input";
    const std::string after = window->text("Edit2");
    EXPECT_EQ(after.size(), second.size() + 1);
    EXPECT_NE(after.find('x'), std::string::npos) << after;
    EXPECT_EQ(window->focused(), "Edit2");
    EXPECT_EQ(window->text("Label7"), kPrompt) << "the run's results came first, then the edit cleared them";
    EXPECT_TRUE(window->lines("Memo1").empty());
}
