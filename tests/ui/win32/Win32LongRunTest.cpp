// Runs that take long on the Windows backend, beside those of every backend
// (LongRunTest.cpp): the program answers the system and other programs
// while a read waits for a silent named pipe, as a window must that is not
// to be taken as hung.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "ui/SilentInput.h"
#include "ui/WindowDriver.h"
#include "ui/WindowTexts.h"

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
    auto window = startWindow();
    window->click("FL");
    window->click("Edit1");
    window->press(Key::A, Ctrl);
    window->type(first.path());
    window->press(Key::Enter);
    window->type(second);
    window->press(Key::Enter);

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
