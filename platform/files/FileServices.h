#pragma once
// The five file services the text line reader rests on, with the names,
// signatures and numbers of the Windows file API, so that the reader's code
// reads like the rules it follows. On Windows they forward to the system; on
// POSIX they are a layer of ours (FileServicesPosix.cpp). Tests link a
// scripted backend in their place. The services that are the program's own
// are in ProgramServices.h.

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

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);
HANDLE GetStdHandle(DWORD stdHandle);
DWORD GetLastError();

// The size of a file on a disk, as a plain number. Anything else (a pipe, a
// terminal, a device) has none: ERROR_INVALID_FUNCTION.
BOOL GetFileSizeEx(HANDLE file, LONGLONG* fileSize);

}  // namespace files
