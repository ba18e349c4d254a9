#pragma once
// The five file services the text line reader rests on, with the names,
// signatures and numbers of the Windows file API, so that the reader's code
// reads like the rules it follows. On Windows they forward to the system; on
// POSIX they are a layer of ours (FileServicesPosix.cpp). Tests link a
// scripted backend in their place.

#include <cstdint>

namespace files {

using BOOL = int;
using DWORD = std::uint32_t;
using HANDLE = void*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPDWORD = DWORD*;
using LPSECURITY_ATTRIBUTES = void*;  // never used: always null
using LPOVERLAPPED = void*;           // never used: always null

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001u;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080u;
inline constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);

// The system error numbers that the program tells apart.
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BROKEN_PIPE = 109;
inline constexpr DWORD ERROR_OPERATION_ABORTED = 995;

using LONGLONG = std::int64_t;

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);
HANDLE GetStdHandle(DWORD stdHandle);
DWORD GetLastError();

// The size of a file on a disk, as a plain number. Anything else (a pipe, a
// terminal, a device) has none: ERROR_INVALID_FUNCTION.
BOOL GetFileSizeEx(HANDLE file, LONGLONG* fileSize);

// Not services of the system's either: the program's own, so that the reader
// can look at what the layer has read ahead where it lies, instead of
// copying it out block by block.
//
// The bytes that the next ReadFile calls on the handle get without asking
// the system: where they are, and how many (0 when none are held). They
// stay where they are until a ReadFile has to ask the system again.
BOOL PeekReadAhead(HANDLE file, const unsigned char** bytes, DWORD* count);
// What a ReadFile of `count` bytes, all of them among those PeekReadAhead
// shows, does, without copying them anywhere. Cannot fail.
void TakeReadAhead(HANDLE file, DWORD count);

// Not a service of the system's: the program's own, for a run on a thread
// of its own that the user may stop. While one lives on a thread, any other
// thread can stop that thread's reads: a read that waits for input, and
// every later one, fail with ERROR_OPERATION_ABORTED. (Windows: over
// CancelSynchronousIo, which wakes only a read that has begun; stop() is
// therefore to be repeated until the reading thread is done.)
class StoppableReads {
public:
    StoppableReads();  // on the reading thread
    ~StoppableReads();
    StoppableReads(const StoppableReads&) = delete;
    StoppableReads& operator=(const StoppableReads&) = delete;

    // From any thread, any number of times.
    void stop() noexcept;

    struct State;  // the layer's own

private:
    State* state_;
};

}  // namespace files
