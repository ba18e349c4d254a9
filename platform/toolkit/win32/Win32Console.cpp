// The standard streams of the Windows program, a program of the system's
// windows, where it runs without one: from a console (cmd.exe, PowerShell)
// or with handles given by whoever started it (a redirection, a pipe).
//
// Such a program has no console of its own: it takes the console of the
// program that started it, so that the Ctrl+C pressed there reaches it,
// and writes to the handles it was given, else to that console. A console
// takes characters: it gets those of the bytes read as UTF-8, whatever its
// code page. Files and pipes get the bytes as they are.

#include <windows.h>

#include <algorithm>
#include <string>

#include "WideText.h"
#include "platform/toolkit/Console.h"

namespace toolkit {

namespace {

// A standard stream as the run found it.
struct Stream {
    HANDLE handle = nullptr;  // null where there is none: every write fails
    bool console = false;     // a console, which takes characters
};

Stream streams[2];  // ConsoleStream::Output, ConsoleStream::Errors

Stream& streamOf(ConsoleStream stream) { return streams[stream == ConsoleStream::Output ? 0 : 1]; }

BOOL WINAPI endOnInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the system's own handling
    ExitProcess(kInterruptedExitCode);
}

// Whether a handle stands for a file, a pipe, a device or a console; a
// program of the system's windows may have been handed none, or values that
// stand for nothing in it.
bool usable(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return false;
    SetLastError(NO_ERROR);
    return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

// The handle of a standard stream: the one the program was given, else the
// one taking the console set up, else the console's own device, which then
// becomes the stream's; null where there is none of them.
HANDLE standardHandle(DWORD which, HANDLE given, const wchar_t* device) {
    if (usable(given)) {
        SetStdHandle(which, given);
        return given;
    }
    HANDLE handle = GetStdHandle(which);
    if (usable(handle)) return handle;
    handle = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    SetStdHandle(which, handle);
    return handle;
}

Stream streamFor(DWORD which, HANDLE given) {
    Stream stream;
    stream.handle = standardHandle(which, given, L"CONOUT$");
    DWORD mode = 0;
    stream.console = stream.handle && GetConsoleMode(stream.handle, &mode);
    return stream;
}

// The system's words for an error number, without the line end they come with.
std::string systemWords(DWORD error) {
    wchar_t* words = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring text(words ? words : L"", length);
    LocalFree(words);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text.empty() ? "error " + std::to_string(error) : win32::narrow(text);
}

[[noreturn]] void failWithLastError() { failConsoleWrite(systemWords(GetLastError())); }

void writeBytes(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) failWithLastError();
        bytes.remove_prefix(written);
    }
}

// The text's characters: what is no UTF-8 shows as U+FFFD. A text comes
// whole from its writer, a line never split, so no character is cut in two.
void writeCharacters(HANDLE console, std::string_view text) {
    const std::wstring characters = win32::widen(text);
    std::wstring_view rest = characters;
    while (!rest.empty()) {
        DWORD piece = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
        if (piece < rest.size() && IS_HIGH_SURROGATE(rest[piece - 1])) --piece;  // a character stays whole
        DWORD written = 0;
        if (!WriteConsoleW(console, rest.data(), piece, &written, nullptr)) failWithLastError();
        rest.remove_prefix(written);
    }
}

}  // namespace

void prepareConsoleRun() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    // Ready for Ctrl+C before it can come. A starter may have made its
    // children ignore it; this one takes it.
    SetConsoleCtrlHandler(endOnInterrupt, TRUE);
    SetConsoleCtrlHandler(nullptr, FALSE);
    // Fails where the starting program has no console, and where this one
    // has one already (as under Wine, which gives it the starter's).
    AttachConsole(ATTACH_PARENT_PROCESS);
    standardHandle(STD_INPUT_HANDLE, input, L"CONIN$");
    streams[0] = streamFor(STD_OUTPUT_HANDLE, output);
    streams[1] = streamFor(STD_ERROR_HANDLE, errors);
}

std::string_view consoleLineEnd() { return "\r\n"; }

void writeToConsole(ConsoleStream which, std::string_view bytes) {
    Stream& stream = streamOf(which);
    if (!stream.handle) failConsoleWrite(systemWords(ERROR_INVALID_HANDLE));
    if (stream.console) {
        writeCharacters(stream.handle, bytes);
    } else {
        writeBytes(stream.handle, bytes);
    }
}

}  // namespace toolkit
