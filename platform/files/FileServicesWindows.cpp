// The file services on Windows: each forwards to the system's own.

#include "FileServices.h"  // before <windows.h>, whose macros share its names

#include <windows.h>

namespace files {

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    return ::CreateFileA(fileName, desiredAccess, shareMode,
                         static_cast<::LPSECURITY_ATTRIBUTES>(securityAttributes),
                         creationDisposition, flagsAndAttributes, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
    ::DWORD count = 0;
    const BOOL result = ::ReadFile(file, buffer, bytesToRead, &count,
                                   static_cast<::LPOVERLAPPED>(overlapped));
    if (bytesRead) *bytesRead = count;
    return result;
}

BOOL CloseHandle(HANDLE object) { return ::CloseHandle(object); }

HANDLE GetStdHandle(DWORD stdHandle) { return ::GetStdHandle(stdHandle); }

DWORD GetLastError() { return ::GetLastError(); }

}  // namespace files
