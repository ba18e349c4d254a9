// Runs that take long on the Windows backend, beside those of every backend
// (LongRunTest.cpp): the program answers the system and other programs
// while a read waits for a silent named pipe, as a window must that is not
// to be taken as hung, and input given while a run is still short is
// handled after it, in its order.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/SilentInput.h"
#include "ui/WindowDriver.h"
#include "ui/WindowTexts.h"

namespace {

BOOL CALLBACK findMainWindow(HWND window, LPARAM found) {
    if (!IsWindowVisible(window) || windowText(window) != L"Ровнемер") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The window, started, shown and active, with both paths set and the focus
// on the compare button.
struct Window {
    Window(const std::string& first, const std::string& second)
        : application(startApplication()), form(startUp(*application)) {
        form.peer().show(toolkit::ShowCommand::Normal);
        if (!waitUntilActive(windowOf(form))) throw std::runtime_error("the window did not become active");
        form.FL.setChecked(false);
        form.Edit1.setText(first);
        form.Edit2.setText(second);
        form.Button1.setFocus();
        settle();
    }

    HWND window(std::string_view control) const { return windowOf(form, control); }

    std::unique_ptr<toolkit::TApplication> application;
    TForm1& form;
};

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

TEST(Win32LongRun, InputGivenDuringAShortRunIsHandledAfterItInItsOrder) {
    TempDir folder;
    SilentInput first(folder);
    Window window(first.path(), folder.write("second.txt", "a\r\n"));
    std::atomic<bool> served{false};
    std::thread server([&] {
        if (!first.waitForReader()) return;
        served = first.write("a\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.close();
    });
    const std::string before = window.form.Edit1.text();
    sendKey(VK_RETURN);
    sendClick(window.window("Edit1"));
    sendCharacters(L"x");
    for (int round = 0; round < 300 && window.form.Edit1.text() == before; ++round) {
        settle();
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    server.join();

    EXPECT_TRUE(served) << "the run read the pipe";
    const std::string after = window.form.Edit1.text();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_NE(after.find('x'), std::string::npos) << after;
    EXPECT_EQ(GetFocus(), window.window("Edit1"));
    EXPECT_EQ(window.form.Label7.caption(), kPrompt) << "the run's results came first, then the edit cleared them";
    EXPECT_TRUE(window.form.Memo1.lines().empty());
}
