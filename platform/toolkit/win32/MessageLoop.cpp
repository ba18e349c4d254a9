#include "MessageLoop.h"

#include <chrono>

#include "InputContext.h"
#include "Win32Form.h"

namespace toolkit::win32 {

namespace {

// Under Wine, a queue that always holds a message keeps the display's
// events out once each message takes more than about 5 ms: a window whose
// messages took 8 ms each, one after another, answered the window
// manager's pings a third of a second late.
constexpr std::chrono::milliseconds kMessagesAtATime{4};

bool takesAll(const MSG&) { return true; }

}  // namespace

void dispatchMessage(MSG& message) {
    const InputScope input(inputKindOf(message.message));
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW has already dispatched what it accepts, so going on would handle the
    // message twice.
    if (Win32Form::fromHandle(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void letSystemEventsIn() { MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE); }

Handed handOutForAWhile(UINT filter, const std::function<bool(const MSG&)>& takes, WPARAM& quitCode) {
    const auto until = std::chrono::steady_clock::now() + kMessagesAtATime;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | filter)) {
        if (message.message == WM_QUIT) {
            quitCode = message.wParam;
            return Handed::QuitAsked;
        }
        if (takes(message)) dispatchMessage(message);
        if (std::chrono::steady_clock::now() >= until) return Handed::Some;
    }
    return Handed::All;
}

bool dispatchWaitingMessages() {
    WPARAM quitCode = 0;
    for (;;) {
        switch (handOutForAWhile(0, takesAll, quitCode)) {
        case Handed::All: return true;
        case Handed::Some: letSystemEventsIn(); break;
        case Handed::QuitAsked: PostQuitMessage(static_cast<int>(quitCode)); return false;
        }
    }
}

void runMessageLoop() {
    WPARAM quitCode = 0;
    for (;;) {
        // Returns at once while messages wait, once the system's events are in.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (handOutForAWhile(0, takesAll, quitCode) == Handed::QuitAsked) return;
    }
}

}  // namespace toolkit::win32
