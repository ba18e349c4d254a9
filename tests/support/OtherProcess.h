#pragma once
// Another program started by a Windows test, as the shell starts programs,
// and what its windows show: for tests of the program and its installer
// from outside. Every wait is bounded, so that a program that hangs fails
// the test instead of holding it.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A path handed to the tests on their command line, as Windows names it (a
// POSIX path, as the build gives it under Wine, on Wine's drive for it).
std::wstring windowsPathOf(const std::string& path);

class OtherProcess {
public:
    // Starts `program` with `arguments`, each quoted as the shell quotes
    // paths.
    OtherProcess(const std::wstring& program, const std::vector<std::wstring>& arguments);
    // Takes over a process that was started otherwise.
    explicit OtherProcess(HANDLE process) : process_(process) {}
    // Ends the process if it still runs.
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // Its exit code once it has ended; nothing when it runs on for `seconds`.
    std::optional<DWORD> waitForExit(int seconds);
    // Its first visible top-level window of the class `className`; null when
    // none shows within `seconds`.
    HWND waitForWindow(const wchar_t* className, int seconds);
    // The files of the modules it has loaded: its program, and the DLLs.
    std::vector<std::wstring> modules() const;

private:
    HANDLE process_ = nullptr;
};

// The text of a window of any process.
std::wstring textOf(HWND window);
// The texts of a window's child windows, in their order.
std::vector<std::wstring> childTexts(HWND window);
// Waits until a child of `window` shows `text`; false when none does within
// `seconds`.
bool waitForChildText(HWND window, const std::wstring& text, int seconds);
// The window that has the keyboard focus in the thread of `window`.
HWND focusOf(HWND window);
