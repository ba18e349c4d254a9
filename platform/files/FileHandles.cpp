// The file services' calls that both systems answer alike: reads served
// from a handle's read-ahead, and the checks of a handle before each call.

#include "FileHandles.h"
#include "ProgramServices.h"

namespace files {

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED /*overlapped*/) {
    if (!validHandle(handle)) {
        if (bytesRead) *bytesRead = 0;
        return failed(ERROR_INVALID_HANDLE);
    }
    HeldFile& file = heldFile(handle);
    const DWORD error = file.readAhead.serve(
        buffer, bytesToRead, bytesRead,
        [&](unsigned char* into, std::size_t size, std::size_t& got) { return fetch(file, into, size, got); });
    return error ? failed(error) : TRUE;
}

BOOL PeekReadAhead(HANDLE handle, const unsigned char** bytes, DWORD* count) {
    if (!validHandle(handle)) return failed(ERROR_INVALID_HANDLE);
    std::size_t held = 0;
    *bytes = heldFile(handle).readAhead.held(held);
    *count = static_cast<DWORD>(held);
    return TRUE;
}

void TakeReadAhead(HANDLE handle, DWORD count, DWORD times) {
    heldFile(handle).readAhead.take(std::size_t{count} * times);
}

BOOL CloseHandle(HANDLE handle) {
    if (!validHandle(handle)) return failed(ERROR_INVALID_HANDLE);
    HeldFile& file = heldFile(handle);
    if (isStandardInput(file)) return TRUE;  // kept open for the life of the process
    const DWORD error = closeFile(file);
    return error ? failed(error) : TRUE;
}

}  // namespace files
