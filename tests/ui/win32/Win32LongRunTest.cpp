// Runs that take long on the Windows backend, driven with real input: the
// program stays responsive to the system, shows the busy cursor and the
// progress, takes no input but Escape, the exit button and closing, and a
// read that waits for a silent named pipe can be stopped. Each test that
// ends a process runs in a child of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

#include "Win32TestSupport.h"
#include "platform/toolkit/win32/WideText.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/StoppedRun.h"
#include "ui/WindowTexts.h"

using Clock = std::chrono::steady_clock;

namespace {

// The server end of a named pipe whose client (the program's reader) gets
// what `write` sends and then waits for ever.
class SilentPipe {
public:
    SilentPipe() {
        static int made = 0;
        path_ = "\\\\.\\pipe\\rovnemer-silent-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
        server_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                   nullptr);
        if (server_ == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateNamedPipe");
    }
    ~SilentPipe() { close(); }
    SilentPipe(const SilentPipe&) = delete;
    SilentPipe& operator=(const SilentPipe&) = delete;

    const std::string& path() const { return path_; }
    HANDLE handle() const { return server_; }
    // Its end: the client's reads end too.
    void close() {
        if (server_ != INVALID_HANDLE_VALUE) CloseHandle(server_);
        server_ = INVALID_HANDLE_VALUE;
    }
    // Once the client has opened it.
    bool write(std::string_view bytes) {
        DWORD written = 0;
        return WriteFile(server_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }

private:
    std::string path_;
    HANDLE server_ = INVALID_HANDLE_VALUE;
};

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
    // Clicks the compare button as the mouse does; returns when the run is over.
    void clickCompare() {
        sendClick(window("Button1"));
        settle();
    }

    std::unique_ptr<toolkit::TApplication> application;
    TForm1& form;
};

// Actions due at their times, run by a timer of the thread: during a run,
// from the message handling that keeps the window alive.
class Schedule {
public:
    Schedule() : started_(Clock::now()) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &tick);
    }
    ~Schedule() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    void at(int ms, std::function<void()> action) { actions_.push_back({std::chrono::milliseconds(ms), std::move(action)}); }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!current_) return;
        const auto now = Clock::now() - current_->started_;
        for (auto& [due, action] : current_->actions_) {
            if (!action || now < due) continue;
            const auto run = std::move(action);
            action = nullptr;
            try {
                run();
            } catch (...) {
                ADD_FAILURE() << "a scheduled action failed";
            }
        }
    }

    static inline Schedule* current_ = nullptr;
    Clock::time_point started_;
    UINT_PTR timer_ = 0;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> actions_;
};

std::string shownText(HWND window) { return toolkit::win32::narrow(windowText(window)); }

// The colour a pane shows in the bottom right corner of its text area, where
// no text reaches.
COLORREF emptyCornerColour(HWND pane) {
    UpdateWindow(pane);
    RECT client{};
    GetClientRect(pane, &client);
    const HDC dc = GetDC(pane);
    const COLORREF colour = GetPixel(dc, client.right - 3, client.bottom - 3);
    ReleaseDC(pane, dc);
    return colour;
}

class Win32LongRun : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir folder;
};

}  // namespace

TEST_F(Win32LongRun, EscapeStopsARunThatWaitsForASilentNamedPipeAndLeavesWhatItFound) {
    SilentPipe first;
    const std::string second = folder.write("second.txt", "a\r\nx\r\nc\r\n");
    Window window(first.path(), second);
    const Lines report = window.form.Memo3.lines();

    int boxes = 0;
    bool wrote = false;
    bool earlyEnabled = false;
    std::string earlyStatus;
    bool lateEnabled = true;
    bool othersDisabled = true;
    bool exitEnabled = false;
    std::string lateStatus;
    std::string lateShown;
    bool busyCursor = false;
    COLORREF disabledPane = CLR_INVALID;
    Clock::time_point escape;
    // Another program asks the window something while the run waits: a
    // window that does not answer within two seconds is "not responding".
    std::atomic<int> answered{-1};
    std::thread otherProgram([&answered, form = windowOf(window.form)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
    });
    Schedule schedule;
    schedule.at(0, [] {});
    schedule.at(150, [&] {
        wrote = first.write("a\r\nb\r\n");
        earlyEnabled = IsWindowEnabled(window.window("Button1")) != 0;
        earlyStatus = window.form.Label7.caption();
        // Input while the run lasts is dropped, neither taken nor kept.
        sendCharacters(L"zz");
        sendClick(window.window("FL"));
    });
    schedule.at(800, [&] {
        RECT memo{};
        GetWindowRect(window.window("Memo1"), &memo);
        SetCursorPos((memo.left + memo.right) / 2, (memo.top + memo.bottom) / 2);
        sendClick(window.window("Edit1"));
        sendCharacters(L"yy");
    });
    schedule.at(1100, [&] {
        lateEnabled = IsWindowEnabled(window.window("Button1")) != 0;
        for (const char* control : {"Edit1", "Edit2", "Memo1", "Memo2", "Memo3", "FL"})
            othersDisabled = othersDisabled && !IsWindowEnabled(window.window(control));
        exitEnabled = IsWindowEnabled(window.window("Button2")) != 0;
        lateStatus = window.form.Label7.caption();
        lateShown = shownText(window.window("Label7"));
        busyCursor = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
        disabledPane = emptyCornerColour(window.window("Memo3"));
        escape = Clock::now();
        sendKey(VK_ESCAPE);
    });
    schedule.at(1150, [&] {
        if (shownBox()) ++boxes;
    });
    window.clickCompare();
    const auto stopped = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - escape).count();
    std::printf("the run ended %lld ms after Escape\n", static_cast<long long>(stopped));
    otherProgram.join();

    EXPECT_TRUE(wrote);
    EXPECT_TRUE(earlyEnabled) << "a run still short changes nothing on the screen";
    EXPECT_EQ(earlyStatus, kPrompt);
    EXPECT_FALSE(lateEnabled);
    EXPECT_TRUE(othersDisabled);
    EXPECT_TRUE(exitEnabled) << "the exit button ends the program at any time";
    EXPECT_EQ(lateStatus, "Идёт сравнение... 0 МБ") << "a pipe has no size: the megabytes read so far";
    EXPECT_EQ(lateShown, lateStatus);
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(disabledPane, GetSysColor(COLOR_BTNFACE)) << "a disabled pane is greyed";
    EXPECT_EQ(answered.load(), 1) << "the program answered the system while the run waited";

    EXPECT_EQ(boxes, 0) << "a stopped run ends silently";
    EXPECT_FALSE(shownBox());
    expectWhatTheStoppedRunLeft(window.form, report, first.path(), second);
    for (const char* control : {"Edit1", "Edit2", "Button1", "Memo1", "Memo2", "Memo3", "FL", "Button2"})
        EXPECT_TRUE(IsWindowEnabled(window.window(control))) << control;
    settle();
    EXPECT_EQ(emptyCornerColour(window.window("Memo3")), GetSysColor(COLOR_WINDOW));
}

TEST_F(Win32LongRun, ExitButtonAndAltF4EndTheProgramWhileAReadWaits) {
    struct Way {
        const char* name;
        std::function<void(Window&)> end;
    };
    const Way ways[] = {
        {"the exit button", [](Window& window) { sendClick(window.window("Button2")); }},
        {"Alt with F4", [](Window&) { sendKey(VK_F4, Held_Alt); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EXIT(
            {
                SilentPipe first;  // a pipe has one client: the second path is a file
                Window window(first.path(), folder.write("second.txt", "x\r\n"));
                Schedule schedule;
                schedule.at(900, [&] {
                    std::fprintf(stderr, "ending by %s\n", way.name);
                    way.end(window);
                });
                window.clickCompare();
                std::_Exit(3);  // the run must not end
            },
            ::testing::ExitedWithCode(0), std::string("ending by ") + way.name);
    }
}

// Real input, through the system's queue: Enter on the compare button, then
// at once a click into the first path box and a typed character, during a
// run of a fifth of a second (a pipe whose server sends a line and closes).
// The run looks as if it held the window's thread: the click and the
// character come after it, in their order, and the typed path clears the
// results as an edit does.
TEST_F(Win32LongRun, InputGivenDuringAShortRunIsHandledAfterItInItsOrder) {
    SilentPipe first;
    Window window(first.path(), folder.write("second.txt", "a\r\n"));
    std::atomic<bool> served{false};
    std::thread server([&] {
        if (!ConnectNamedPipe(first.handle(), nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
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
