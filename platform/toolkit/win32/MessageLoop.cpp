/*
 * Takes messages off the thread's queue and hands each to dispatchMessage(), which marks the kind
 * of input for as long as the message is handled.
 */
#include "MessageLoop.h"

#include "InputContext.h"
#include "Win32Form.h"

namespace toolkit::win32 {

void dispatchMessage(MSG& message) {
    const InputScope input(inputKindOf(message.message));
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW has already dispatched what it accepts, so going on would handle the
    // message twice.
    if (Win32Form::fromHandle(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool dispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE took the request off the queue, so it is posted again with its exit code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        dispatchMessage(message);
    }
    return true;
}

void runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatchMessage(message);
}

}  // namespace toolkit::win32
