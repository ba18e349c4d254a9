/*
 * Starts a process or takes one over, and watches it from outside through its process handle and
 * its windows' messages. A test usually constructs the object, finds a window, reads or awaits its
 * child texts, and then waits for the exit code. Windows and texts are polled in rounds of
 * `kRound`, while the exit is awaited on the handle itself. The object owns the handle, and its
 * destructor ends a process that still runs.
 */
#include "OtherProcess.h"

#include <tlhelp32.h>

#include <stdexcept>

namespace {

constexpr DWORD kRound = 100;  // milliseconds between two looks
// 1000 / 100 gives 10 rounds a second, so a bound of 120 seconds is 1200 looks.
constexpr int kRoundsPerSecond = 1000 / kRound;

std::wstring quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    HWND found = nullptr;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so `found` keeps the
// first match and stays null when there is none.
BOOL CALLBACK findWindow(HWND window, LPARAM searching) {
    auto& search = *reinterpret_cast<WindowSearch*>(searching);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (process != search.process || !IsWindowVisible(window) || std::wstring(name) != search.className) return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK collectText(HWND child, LPARAM texts) {
    reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(textOf(child));
    return TRUE;
}

}  // namespace

std::wstring windowsPathOf(const std::string& path) {
    std::wstring wide(path.begin(), path.end());
    if (path.empty() || path[0] != '/') return wide;
    using DosName = LPWSTR(CDECL*)(LPCSTR);
    // Only Wine's kernel32 exports this function. On Windows itself the lookup gives null, and the
    // path is returned merely widened.
    const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!dosName) return wide;
    const LPWSTR name = dosName(path.c_str());
    if (!name) throw std::runtime_error("no Windows name for " + path);
    std::wstring result = name;
    // Wine allocates the name on the process heap, so it is freed there once copied.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

OtherProcess::OtherProcess(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = quoted(program);
    for (const std::wstring& argument : arguments) commandLine += L" " + quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. The program is named twice: as the file to start and, quoted, as the first
    // argument it sees.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        throw std::runtime_error("cannot start a program, error " + std::to_string(GetLastError()));
    CloseHandle(started.hThread);
    process_ = started.hProcess;
}

OtherProcess::~OtherProcess() {
    if (!process_) return;
    // A timeout of 0 only asks whether the process still runs. TerminateProcess returns before the
    // process is gone, so up to 10 seconds are given for its end.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

std::vector<std::wstring> OtherProcess::modules() const {
    std::vector<std::wstring> files;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetProcessId(process_));
    if (snapshot == INVALID_HANDLE_VALUE) return files;
    MODULEENTRY32W module{};
    // Module32FirstW fails unless the size is set beforehand.
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
        files.emplace_back(module.szExePath);
    CloseHandle(snapshot);
    return files;
}

std::optional<DWORD> OtherProcess::waitForExit(int seconds) {
    // A wait that fails gives nothing, just as one that runs out of time does.
    if (WaitForSingleObject(process_, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

HWND OtherProcess::waitForWindow(const wchar_t* className, int seconds) {
    WindowSearch search{GetProcessId(process_), className};
    for (int round = 0; round < seconds * kRoundsPerSecond; ++round) {
        EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
        // Waiting on the process is also the pause between looks: it takes 100 ms while the
        // process runs, but returns at once when it has ended, so a program that exits early
        // doesn't use up the whole bound.
        if (search.found || WaitForSingleObject(process_, kRound) == WAIT_OBJECT_0) break;
    }
    return search.found;
}

std::wstring textOf(HWND window) {
    // WM_GETTEXT crosses processes; GetWindowTextW would give a control's
    // caption only.
    wchar_t buffer[4096] = {};
    DWORD_PTR copied = 0;
    // A window that doesn't answer costs at most 5 seconds and gives an empty text. `copied`
    // leaves out the closing null, so a text is cut at 4095 characters.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                             &copied))
        return {};
    return std::wstring(buffer, copied);
}

std::vector<std::wstring> childTexts(HWND window) {
    std::vector<std::wstring> texts;
    EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool waitForChildText(HWND window, const std::wstring& text, int seconds) {
    for (int round = 0; round < seconds * kRoundsPerSecond; ++round) {
        for (const std::wstring& shown : childTexts(window))
            if (shown == text) return true;
        Sleep(kRound);
    }
    return false;
}

HWND focusOf(HWND window) {
    // GetFocus would answer only for the calling thread's own queue. The size must be set before
    // the call, or it fails.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}
