// Runs that take long on the Windows backend, beside those of every backend
// (LongRunTest.cpp): the program answers the system and other programs
// while a read waits for a silent named pipe, as a window must that is not
// to be taken as hung, and a screen reader hears the progress now and then
// and the end at once, and not the prompt as the user types.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "ui/SilentInput.h"
#include "ui/WindowDriver.h"
#include "ui/WindowTexts.h"

using Clock = std::chrono::steady_clock;

namespace {

BOOL CALLBACK findMainWindow(HWND window, LPARAM found) {
    if (!IsWindowVisible(window) || windowText(window) != L"Ровнемер") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

TEST(Win32LongRun, TheProgramAnswersOtherProgramsWhileAReadWaits) {
    TempDir folder;
    SilentInput first(folder);
    const std::string second = folder.write("second.txt", "x\r\n");
    auto window = startWindowWithPaths(first.path(), second);

    // Another program asks the window something while the run waits: a
    // window that does not answer within two seconds is "not responding".
    HWND shown = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMainWindow, reinterpret_cast<LPARAM>(&shown));
    ASSERT_NE(shown, nullptr);
    std::atomic<int> answered{-1};
    std::thread otherProgram([&answered, shown] {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(shown, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
    });
    window->at(3200, [&] { window->press(Key::Escape); });
    window->click("Button1");
    otherProgram.join();
    EXPECT_EQ(answered.load(), 1) << "the program answered the system while the run waited";
    EXPECT_EQ(window->text("Label7"), kPrompt) << "the run was stopped";
}

namespace {

// The live-region changes of this process's windows, as a screen reader
// hears them while one of these lives: only the status raises them.
int liveChanges = 0;

void CALLBACK liveRegionChanged(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD) {
    if (object == OBJID_CLIENT) ++liveChanges;
}

struct HeardLiveChanges {
    HeardLiveChanges()
        : hook(SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                               &liveRegionChanged, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT)) {
        liveChanges = 0;
        if (!hook) throw std::runtime_error("no hook for live-region changes");
    }
    ~HeardLiveChanges() { UnhookWinEvent(hook); }
    HeardLiveChanges(const HeardLiveChanges&) = delete;
    HeardLiveChanges& operator=(const HeardLiveChanges&) = delete;
    HWINEVENTHOOK hook;
};

}  // namespace

// The end of a run is news; the prompt coming back as the user types over
// the paths is not: a reader would speak it over the typing.
TEST(Win32LongRun, AReaderHearsTheEndOfARunButNotThePromptComingBackAsTheUserTypes) {
    TempDir folder;
    auto window = startWindowWithPaths(folder.write("first.txt", "a\r\n"), folder.write("second.txt", "b\r\n"));
    const HeardLiveChanges heard;
    window->click("Button1");
    settle();
    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_EQ(liveChanges, 1) << "the end of the run";
    window->click("Edit1");
    window->type("x");
    settle();
    EXPECT_EQ(window->text("Label7"), kPrompt);
    EXPECT_EQ(liveChanges, 1) << "nothing more";
}

TEST(Win32LongRun, AReaderHearsTheProgressEveryFewSecondsAndTheEndAtOnce) {
    TempDir folder;
    SilentInput first(folder);
    const std::string second = folder.write("second.txt", "");
    auto window = startWindowWithPaths(first.path(), second);
    // Empty lines, a megabyte every fifth of a second, for some seconds:
    // the progress, the megabytes read, changes several times a second.
    const auto lasting = std::chrono::milliseconds(6500);
    std::thread writer([&first, lasting] {
        if (!first.waitForReader()) return;
        std::string lines;
        for (int i = 0; i < 2048; ++i) lines += "\r\n";
        for (const auto end = Clock::now() + lasting; Clock::now() < end;) {
            for (int i = 0; i < 256; ++i)
                if (!first.write(lines)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        first.close();
    });
    std::optional<HeardLiveChanges> heard(std::in_place);
    std::vector<std::string> shown;
    for (int ms = 600; ms < 6800; ms += 100)
        window->at(ms, [&] {
            const std::string status = window->text("Label7");
            if (shown.empty() || shown.back() != status) shown.push_back(status);
        });
    const Clock::time_point started = Clock::now();
    window->click("Button1");
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    writer.join();
    settle();
    heard.reset();
    std::printf("a run of %.1f s showed %zu statuses, of which %d were read out\n", seconds, shown.size(), liveChanges);

    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_GE(shown.size(), 10u) << "the progress changed often";
    // The first progress at half a second, then one every five seconds at
    // most, and the end.
    EXPECT_GE(liveChanges, 2);
    EXPECT_LE(liveChanges, 1 + static_cast<int>((seconds - 0.5) / 5) + 1);
}
