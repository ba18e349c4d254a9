#pragma once
// The user interface thread's message handling: each message goes through
// the keyboard navigation of its form first (Tab, Shift+Tab, the keys that
// the controls leave to the form), then to its window. Messages are handed
// out a few milliseconds at a time, and the system's own events (under
// Wine, the display's, the window manager's pings among them) are let in
// between: with messages always waiting, they would wait as long. The
// program's loop, the wait for background work and the tests' pumping
// share it.

#include <windows.h>

#include <functional>

namespace toolkit::win32 {

void dispatchMessage(MSG& message);

// Lets the system take in its own events, without waiting.
void letSystemEventsIn();

// What a while of handing out messages ended with.
enum class Handed {
    All,       // no message is left that the filter takes
    Some,      // the while was over; more are waiting
    QuitAsked  // the quit request came, and was taken from the queue
};

// Hands out the waiting messages that `filter` takes (PeekMessage's
// PM_QS_... flags, or 0 for all) for a few milliseconds at most; a message
// that `takes` refuses is dropped. The quit request's code goes to
// `quitCode`.
Handed handOutForAWhile(UINT filter, const std::function<bool(const MSG&)>& takes, WPARAM& quitCode);

// Handles every message that is waiting. Returns false when the quit
// request came, which stays in the queue for the loop that waits for it.
bool dispatchWaitingMessages();

// Handles messages until the quit request comes.
void runMessageLoop();

}  // namespace toolkit::win32
