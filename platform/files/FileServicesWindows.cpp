// The file services on Windows: each opens, reads and closes through the
// system's own, with the system's error numbers.
//
// Reads: every handle of ours keeps a read-ahead of its own (ReadAhead.h),
// refilled by one ReadFile only when it is used up, and the reader's small
// requests are served from it: a system call per 64 KiB instead of one per
// 128 bytes. Bytes that came before a failure are handed out before the
// failure, which comes at the request where it happened. A pipe or a console
// gives what the system gave; nothing waits to fill a block.

#include "FileServices.h"  // before <windows.h>, whose macros share its names
#include "ReadAhead.h"

#include <windows.h>

#include <new>

namespace files {

namespace {

// What a handle of ours stands for: the system's handle and its read-ahead.
struct OpenFile {
    explicit OpenFile(::HANDLE handle) : system(handle) {}

    ::HANDLE system;
    ReadAhead readAhead;
};

BOOL failed(DWORD error) {
    ::SetLastError(error);
    return FALSE;
}

// The one ReadFile that fills the read-ahead: 0 and the count, or the
// system's error number.
DWORD fetch(OpenFile& file, unsigned char* into, std::size_t size, std::size_t& got) {
    ::DWORD count = 0;
    if (!::ReadFile(file.system, into, static_cast<::DWORD>(size), &count, nullptr)) return ::GetLastError();
    got = count;
    return 0;
}

// The standard input's handle of ours, kept for the life of the process, so
// that input read ahead for one run is still there for the next.
OpenFile& standardInput() {
    static OpenFile input(nullptr);
    return input;
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    const ::HANDLE system = ::CreateFileA(fileName, desiredAccess, shareMode,
                                          static_cast<::LPSECURITY_ATTRIBUTES>(securityAttributes),
                                          creationDisposition, flagsAndAttributes, templateFile);
    if (system == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
    auto* file = new (std::nothrow) OpenFile(system);
    if (!file) {
        ::CloseHandle(system);
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED /*overlapped*/) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        if (bytesRead) *bytesRead = 0;
        return failed(ERROR_INVALID_HANDLE);
    }
    auto& file = *static_cast<OpenFile*>(handle);
    const DWORD error = file.readAhead.serve(buffer, bytesToRead, bytesRead,
                                             [&](unsigned char* into, std::size_t size, std::size_t& got) {
                                                 return fetch(file, into, size, got);
                                             });
    return error ? failed(error) : TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return failed(ERROR_INVALID_HANDLE);
    auto* file = static_cast<OpenFile*>(handle);
    if (file == &standardInput()) return TRUE;  // kept open for the life of the process
    const BOOL closed = ::CloseHandle(file->system);
    const DWORD error = ::GetLastError();
    delete file;
    if (!closed) return failed(error);
    return TRUE;
}

HANDLE GetStdHandle(DWORD stdHandle) {
    if (stdHandle != STD_INPUT_HANDLE) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const ::HANDLE system = ::GetStdHandle(STD_INPUT_HANDLE);
    if (system == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
    // A null handle, which a program without a console may have, is taken
    // as it is: reading it fails. Should the process replace its standard
    // input, the handle follows it, and what was read ahead is forgotten.
    OpenFile& input = standardInput();
    if (input.system != system) {
        input.system = system;
        input.readAhead.discard();
    }
    return &input;
}

DWORD GetLastError() { return ::GetLastError(); }

}  // namespace files
