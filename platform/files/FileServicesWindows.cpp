// The file services on Windows: each opens, reads and closes through the
// system's own, with the system's error numbers.
//
// Reads: every handle of ours keeps a read-ahead of its own (ReadAhead.h),
// refilled by one ReadFile only when it is used up, and the reader's small
// requests are served from it: a system call per 64 KiB instead of one per
// 128 bytes. Bytes that came before a failure are handed out before the
// failure, which comes at the request where it happened. A pipe or a console
// gives what the system gave; nothing waits to fill a block.
//
// Stopping (StoppableReads): a fill on a stopped thread fails with 995, and
// a fill that waits is woken by CancelSynchronousIo, which fails it so.
// The standard input is read by one thread at a time (StandardInputHold.h).

#include "FileHandles.h"  // before <windows.h>, whose macros share its names
#include "ProgramServices.h"
#include "StandardInputHold.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <new>

namespace files {

struct StoppableReads::State {
    std::atomic<bool> stopped{false};
    ::HANDLE thread = nullptr;  // the reading thread, for CancelSynchronousIo
};

namespace {

// The stop of this thread's reads, while a StoppableReads lives on it.
thread_local StoppableReads::State* readStop = nullptr;

bool readsStopped() { return readStop && readStop->stopped.load(); }

// What a handle of ours stands for: the system's handle, beside the read-ahead.
struct OpenFile final : HeldFile {
    explicit OpenFile(::HANDLE handle) : system(handle) {}

    ::HANDLE system;
};

OpenFile& openFile(HANDLE handle) { return static_cast<OpenFile&>(heldFile(handle)); }

// The standard input's handle of ours, kept for the life of the process, so
// that input read ahead for one run is still there for the next; used by
// the thread that holds it (StandardInputHold).
OpenFile& standardInput() {
    static OpenFile input(nullptr);
    return input;
}

}  // namespace

BOOL failed(DWORD error) {
    ::SetLastError(error);
    return FALSE;
}

// The one ReadFile that fills the read-ahead.
DWORD fetch(HeldFile& file, unsigned char* into, std::size_t size, std::size_t& got) {
    if (readsStopped()) return ERROR_OPERATION_ABORTED;
    ::DWORD count = 0;
    if (!::ReadFile(static_cast<OpenFile&>(file).system, into, static_cast<::DWORD>(size), &count, nullptr)) {
        // A pipe whose server disconnected has ended, as has one whose
        // writer went away.
        const ::DWORD error = ::GetLastError();
        return error == ERROR_PIPE_NOT_CONNECTED ? ERROR_BROKEN_PIPE : error;
    }
    got = count;
    return 0;
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    const ::HANDLE system =
        ::CreateFileA(fileName, desiredAccess, shareMode, static_cast<::LPSECURITY_ATTRIBUTES>(securityAttributes),
                      creationDisposition, flagsAndAttributes, templateFile);
    if (system == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
    auto* file = new (std::nothrow) OpenFile(system);
    if (!file) {
        ::CloseHandle(system);
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return static_cast<HeldFile*>(file);
}

bool isStandardInput(const HeldFile& file) { return &file == &standardInput(); }

DWORD closeFile(HeldFile& held) {
    auto* file = &static_cast<OpenFile&>(held);
    const BOOL closed = ::CloseHandle(file->system);
    const DWORD error = ::GetLastError();
    delete file;
    return closed ? 0 : error;
}

HANDLE GetStdHandle(DWORD stdHandle) {
    if (stdHandle != STD_INPUT_HANDLE) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (readStop && !standardInputHold().take(readsStopped)) {
        ::SetLastError(ERROR_OPERATION_ABORTED);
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
    return static_cast<HeldFile*>(&input);
}

DWORD GetLastError() { return ::GetLastError(); }

std::size_t PathLength(LPCSTR path) {
    // As the system converts it when it opens it.
    const int units = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    return units > 0 ? static_cast<std::size_t>(units - 1) : std::strlen(path);
}

BOOL GetFileSizeEx(HANDLE handle, LONGLONG* fileSize) {
    if (!validHandle(handle)) return failed(ERROR_INVALID_HANDLE);
    const ::HANDLE system = openFile(handle).system;
    if (::GetFileType(system) != FILE_TYPE_DISK) return failed(ERROR_INVALID_FUNCTION);
    ::LARGE_INTEGER size{};
    if (!::GetFileSizeEx(system, &size)) return FALSE;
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
    standardInputHold().release();
    if (state_->thread) ::CloseHandle(state_->thread);
    delete state_;
}

void StoppableReads::stop() noexcept {
    state_->stopped.store(true);
    standardInputHold().wakeWaiters();
    if (state_->thread) ::CancelSynchronousIo(state_->thread);
}

}  // namespace files
