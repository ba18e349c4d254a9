#pragma once
// What both file layers share: a handle of ours, and the calls that answer
// alike on every system (FileHandles.cpp). Each system's file gives what
// differs: opening, the one read that refills a read-ahead, closing, the
// standard input and a file's size (FileServicesPosix.cpp,
// FileServicesWindows.cpp).

#include <cstddef>

#include "FileServices.h"
#include "ReadAhead.h"

namespace files {

// What every handle of ours holds, whatever the system: the read-ahead that
// serves the reader's requests. Each system's file derives its own file
// from it, and hands out the address of this part as the handle.
struct HeldFile {
    ReadAhead readAhead;

protected:
    HeldFile() = default;
    ~HeldFile() = default;
};

inline bool validHandle(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }
inline HeldFile& heldFile(HANDLE handle) { return *static_cast<HeldFile*>(handle); }

// Given by each system's file:
//
// Sets the calling thread's last error: FALSE.
BOOL failed(DWORD error);
// The one system read that refills the read-ahead: 0 and the count (0 at
// the end), or the Windows error number.
DWORD fetch(HeldFile& file, unsigned char* into, std::size_t size, std::size_t& got);
// Whether `file` is the standard input, which stays open for the life of
// the process.
bool isStandardInput(const HeldFile& file);
// Closes a file of ours other than the standard input and frees it; the
// error number of a failed close, else 0.
DWORD closeFile(HeldFile& file);

}  // namespace files
