#pragma once
// The window's thread's wait for background work on Windows: a message loop
// of its own that keeps the windows painted and the program answering the
// system (so it is never "not responding"), lets through only the input that
// the wait takes, and, while the work is still short, holds back painting
// and leaves the user's input for afterwards.

#include <windows.h>

#include "platform/toolkit/Backend.h"

namespace toolkit::win32 {

class Win32Wait {
public:
    Win32Wait();
    ~Win32Wait();
    Win32Wait(const Win32Wait&) = delete;
    Win32Wait& operator=(const Win32Wait&) = delete;

    void run(ResponsiveWait& wait);
    // From any thread.
    void wake() noexcept { SetEvent(wakeUp_); }

private:
    HANDLE wakeUp_;  // an automatic-reset event
};

}  // namespace toolkit::win32
