// The application shell and the window's look on the Windows backend: the
// start-up show command, the window's frame, font, places and colours, its
// taskbar entry, and paths in any script.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Win32TestSupport.h"
#include "platform/toolkit/win32/WideText.h"
#include "support/TempDir.h"
#include "ui/FormDriver.h"
#include "ui/Shell.h"
#include "ui/WindowDriver.h"

namespace {

class Win32Shell : public ::testing::Test {};

}  // namespace

TEST_F(Win32Shell, WindowHasItsDesignedFrameFontAndPlaces) {
    StartedWindow started;
    TForm1& form = started.form;
    const HWND window = windowOf(form);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 85);
    EXPECT_EQ(outer.top, 9);
    EXPECT_EQ(outer.right - outer.left, 631);
    EXPECT_EQ(outer.bottom - outer.top, 558);
    EXPECT_EQ(windowText(window), L"Ровнемер");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW) << "the sizeable frame, with its boxes";

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(windowOf(form, "Edit1"), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(font.lfHeight, -11);

    // Places in the client area, as the description gives them.
    const auto expectPlace = [&](const char* name, int left, int top, int width, int height) {
        SCOPED_TRACE(name);
        const RECT place = placeInParent(windowOf(form, name));
        EXPECT_EQ(place.left, left);
        EXPECT_EQ(place.top, top);
        EXPECT_EQ(place.right - place.left, width);
        EXPECT_EQ(place.bottom - place.top, height);
    };
    expectPlace("Button1", 288, 64, 193, 25);
    expectPlace("Edit2", 328, 32, 273, 21);
    expectPlace("Memo1", 16, 160, 593, 153);
    expectPlace("Memo3", 208, 104, 401, 51);
    expectPlace("FL", 24, 69, 249, 17);
    for (const auto& control : form.controls()) {
        SCOPED_TRACE(control->name());
        const RECT place = placeInParent(windowOf(form, control->name()));
        EXPECT_EQ(place.left, control->bounds().left);
        EXPECT_EQ(place.top, control->bounds().top);
        EXPECT_EQ(place.right - place.left, control->bounds().width);
        EXPECT_EQ(place.bottom - place.top, control->bounds().height);
    }

    // Resizing moves no control.
    SetWindowPos(window, nullptr, 0, 0, 800, 700, SWP_NOMOVE | SWP_NOZORDER);
    settle();
    expectPlace("Button2", 504, 64, 75, 25);
    expectPlace("Memo2", 16, 336, 593, 159);

    // The window's colour where no control is.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const ClientPixels shot = capture(window);
    EXPECT_EQ(shot.at(4, 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(shot.at(700, 600), GetSysColor(COLOR_BTNFACE));
}

namespace {

BOOL CALLBACK countShownWindows(HWND window, LPARAM count) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    // The input method's windows are the system's, never shown.
    if (IsWindowVisible(window) && std::wstring_view(name) != L"IME") ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

TEST_F(Win32Shell, MainWindowCarriesTheOneTaskbarEntryWithTheProgramsIcon) {
    StartedWindow started;
    const HWND window = windowOf(started.form);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr) << "an owned window has no entry";
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    int shown = 0;
    EnumThreadWindows(GetCurrentThreadId(), countShownWindows, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown, 1) << "one window, so one entry";
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    const HANDLE resource = LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                       GetSystemMetrics(SM_CYICON), LR_SHARED);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(icon, resource) << "the MAINICON resource";
}

// ---- The start-up show command, in a child process started with it.

namespace {

constexpr const char* kExpectedShow = "ROVNEMER_EXPECTED_SHOW";

// Starts this test program again, running only `test`, with the show
// command `show` in its start-up information; returns its exit code.
DWORD runWithShowCommand(const wchar_t* test, WORD show, const wchar_t* expected) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine =
        std::wstring(L"\"") + program + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    SetEnvironmentVariableW(toolkit::win32::widen(kExpectedShow).c_str(), expected);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(toolkit::win32::widen(kExpectedShow).c_str(), nullptr);
    if (!started) return 1000;
    // A bound for a child that hangs, not a measure of anything.
    const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 1001;
    if (waited == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TForm1* shownForm = nullptr;
toolkit::TApplication* shownApplication = nullptr;
std::string expectedShow;

// Ends the child with 0 when its window shows as it was asked to.
void CALLBACK checkShownWindow(HWND, UINT, UINT_PTR, DWORD) {
    settle();
    const HWND window = windowOf(*shownForm);
    const bool editFocused = shownForm->Edit1.focused();
    const bool active = GetActiveWindow() == window;
    bool asked = false;
    if (expectedShow == "maximized") asked = IsZoomed(window) && active && editFocused;
    if (expectedShow == "minimized") asked = IsIconic(window) && !active && !editFocused;
    if (expectedShow == "normal") asked = !IsZoomed(window) && !IsIconic(window) && active && editFocused;
    std::fprintf(stderr, "zoomed=%d iconic=%d active=%d edit focused=%d\n", IsZoomed(window), IsIconic(window), active,
                 editFocused);
    shownApplication->halt(asked ? 0 : 2);
}

}  // namespace

// Run by the tests below in a child process: the program's start-up with the
// show command that the child was started with. Ends with 0 when the window
// shows as asked.
TEST(Win32StartUp, DISABLED_ShowsTheWindowAsTheStartUpInformationAsks) {
    const char* expected = std::getenv(kExpectedShow);
    ASSERT_NE(expected, nullptr);
    auto application = startApplication();
    shownApplication = application.get();
    shownForm = &startUp(*application);
    expectedShow = expected;
    SetTimer(nullptr, 0, 10, &checkShownWindow);
    application->run();
}

TEST(Win32StartUp, MaximisedStartShowsTheWindowMaximised) {
    EXPECT_EQ(runWithShowCommand(L"Win32StartUp.DISABLED_*", SW_SHOWMAXIMIZED, L"maximized"), 0u);
}

TEST(Win32StartUp, MinimisedStartWithoutActivationLeavesTheWindowInactive) {
    EXPECT_EQ(runWithShowCommand(L"Win32StartUp.DISABLED_*", SW_SHOWMINNOACTIVE, L"minimized"), 0u);
}

TEST(Win32StartUp, AnyOtherShowCommandShowsTheWindowNormally) {
    EXPECT_EQ(runWithShowCommand(L"Win32StartUp.DISABLED_*", SW_SHOWNOACTIVATE, L"normal"), 0u);
}

// ---- Paths beyond the system's locale.

TEST(Win32Paths, PathTypedInAnyScriptReachesTheFileAsTyped) {
    // The file services open files with CreateFileA: the application
    // manifest makes it take the UTF-8 that the boxes give.
    ASSERT_EQ(GetACP(), 65001u) << "the manifest's activeCodePage";
    TempDir folder;
    const std::string path = folder.path("") + "Сверка ё №1.txt";
    const HANDLE file = CreateFileW(toolkit::win32::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "строка\r\n", 14, &written, nullptr);
    CloseHandle(file);

    auto window = startWindow();
    window->type(path);
    window->press(Key::Enter);
    window->type(path);
    window->press(Key::Enter);
    window->press(Key::Enter);
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Label7"), "ВСЁ!!!");
    EXPECT_EQ(window->text("Label6"), "1");
    EXPECT_EQ(window->lines("Memo1"), std::vector<std::string>{"НЕТ расхождений!!!"});
}
