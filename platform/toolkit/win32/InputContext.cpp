#include "InputContext.h"

namespace toolkit::win32 {

namespace {

// The user interface runs on one thread.
InputKind currentInput = InputKind::None;
bool focusRequested = false;
FocusCause requestedCause = FocusCause::Code;

}  // namespace

InputKind inputKindOf(UINT message) {
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return InputKind::Keyboard;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return InputKind::Mouse;
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) return InputKind::Mouse;
    return InputKind::None;
}

InputScope::InputScope(InputKind kind) : previous_(currentInput) {
    if (kind != InputKind::None) currentInput = kind;
}

InputScope::~InputScope() { currentInput = previous_; }

FocusScope::FocusScope(FocusCause cause) : previousRequested_(focusRequested), previousCause_(requestedCause) {
    // A window that takes the activation back while code moves the focus
    // does not make that move the activation's.
    if (focusRequested && requestedCause == FocusCause::Code) return;
    focusRequested = true;
    requestedCause = cause;
}

FocusScope::~FocusScope() {
    focusRequested = previousRequested_;
    requestedCause = previousCause_;
}

FocusCause currentFocusCause() {
    if (focusRequested) return requestedCause;
    switch (currentInput) {
    case InputKind::Keyboard: return FocusCause::Keyboard;
    case InputKind::Mouse: return FocusCause::Mouse;
    case InputKind::None: break;
    }
    return FocusCause::WindowActivation;
}

}  // namespace toolkit::win32
