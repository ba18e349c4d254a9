#include "Win32Wait.h"

#include "MessageLoop.h"
#include "Win32Control.h"
#include "Win32Form.h"

namespace toolkit::win32 {

namespace {

constexpr DWORD kPollEveryMs = 50;

// While the work is short: neither painting nor the user's input, which
// waits in the queue, in its order, to be handled after the work, as if the
// work had held the window's thread. Once the work shows, input is taken as
// it comes, and dropped (takenDuringWork).
constexpr UINT kShortWorkMessages = PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
constexpr DWORD kShortWorkQueue = QS_POSTMESSAGE | QS_TIMER | QS_HOTKEY | QS_SENDMESSAGE;

// The wait that runs, for the timer that polls it while the system runs a
// loop of its own (moving or sizing a window).
ResponsiveWait* running = nullptr;

void CALLBACK pollFromTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (running) running->poll();
}

bool mouseButton(UINT message) {
    return message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
           message != WM_MOUSEHWHEEL;
}

bool frameMouseButton(UINT message) { return message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK; }

// Whether a message goes on to its window while the work lasts. Escape asks
// the work to stop; Alt+F4 and the window's frame (moving, sizing, the
// close box) work as ever; clicks reach only the controls that take them;
// every other key, click, wheel turn and dropped file is dropped.
bool takenDuringWork(const MSG& message, ResponsiveWait& wait) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (message.wParam == VK_ESCAPE) {
            wait.stopAsked();
            return false;
        }
        return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 && (HIWORD(message.lParam) & KF_ALTDOWN);
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
    case WM_UNICHAR:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_DROPFILES: return false;
    default: break;
    }
    if (mouseButton(message.message)) {
        const auto* control = dynamic_cast<const ControlPeer*>(Win32Control::fromHandle(message.hwnd));
        return control && wait.takesInput(*control);
    }
    if (frameMouseButton(message.message)) return Win32Form::fromHandle(message.hwnd) != nullptr;
    return true;
}

}  // namespace

Win32Wait::Win32Wait() : wakeUp_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

Win32Wait::~Win32Wait() {
    if (wakeUp_) CloseHandle(wakeUp_);
}

void Win32Wait::run(ResponsiveWait& wait) {
    ResponsiveWait* const outer = running;
    running = &wait;
    const UINT_PTR timer = SetTimer(nullptr, 0, kPollEveryMs, &pollFromTimer);
    const auto taken = [&wait](const MSG& message) { return takenDuringWork(message, wait); };
    bool quitAsked = false;
    WPARAM quitCode = 0;
    for (;;) {
        wait.poll();
        if (wait.finished()) break;
        // The system's events between the work's tasks and the messages,
        // and again in the wait below.
        letSystemEventsIn();
        const bool showing = wait.showing();
        const Handed handed = handOutForAWhile(showing ? 0 : kShortWorkMessages, taken, quitCode);
        if (handed == Handed::QuitAsked) {
            quitAsked = true;  // for the loop that runs after the work
            continue;
        }
        const DWORD handles = wakeUp_ ? 1 : 0;
        MsgWaitForMultipleObjectsEx(handles, &wakeUp_, handed == Handed::Some ? 0 : kPollEveryMs,
                                    showing ? QS_ALLINPUT : kShortWorkQueue, MWMO_INPUTAVAILABLE);
    }
    KillTimer(nullptr, timer);
    running = outer;
    if (quitAsked) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace toolkit::win32
