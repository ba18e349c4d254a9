#pragma once
// The user interface thread's message handling: each message goes through
// the keyboard navigation of its form first (Tab, Shift+Tab, the keys that
// the controls leave to the form), then to its window. The program's loop
// and the tests' pumping share it.

#include <windows.h>

namespace toolkit::win32 {

void dispatchMessage(MSG& message);

// Handles every message that is waiting. Returns false when the quit
// request came, which stays in the queue for the loop that waits for it.
bool dispatchWaitingMessages();

// Handles messages until the quit request comes.
void runMessageLoop();

}  // namespace toolkit::win32
