// The file services on Windows: each forwards to the system's own.

#include "FileServices.h"  // before <windows.h>, whose macros share its names

#include <windows.h>

#include <atomic>

namespace files {

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    return ::CreateFileA(fileName, desiredAccess, shareMode,
                         static_cast<::LPSECURITY_ATTRIBUTES>(securityAttributes),
                         creationDisposition, flagsAndAttributes, templateFile);
}

struct StoppableReads::State {
    std::atomic<bool> stopped{false};
    ::HANDLE thread = nullptr;  // the reading thread, for CancelSynchronousIo
};

namespace {

// The stop of this thread's reads, while a StoppableReads lives on it.
thread_local StoppableReads::State* readStop = nullptr;

}  // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
    if (readStop && readStop->stopped.load()) {
        if (bytesRead) *bytesRead = 0;
        ::SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    ::DWORD count = 0;
    const BOOL result = ::ReadFile(file, buffer, bytesToRead, &count,
                                   static_cast<::LPOVERLAPPED>(overlapped));
    if (bytesRead) *bytesRead = count;
    return result;
}

BOOL CloseHandle(HANDLE object) { return ::CloseHandle(object); }

HANDLE GetStdHandle(DWORD stdHandle) { return ::GetStdHandle(stdHandle); }

DWORD GetLastError() { return ::GetLastError(); }

BOOL GetFileSizeEx(HANDLE file, LONGLONG* fileSize) {
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        if (::GetLastError() == NO_ERROR) ::SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    ::LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) return FALSE;
    *fileSize = size.QuadPart;
    return TRUE;
}

StoppableReads::StoppableReads() : state_(new State) {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &state_->thread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    readStop = state_;
}

StoppableReads::~StoppableReads() {
    if (readStop == state_) readStop = nullptr;
    if (state_->thread) ::CloseHandle(state_->thread);
    delete state_;
}

void StoppableReads::stop() noexcept {
    state_->stopped.store(true);
    if (state_->thread) ::CancelSynchronousIo(state_->thread);
}

}  // namespace files
