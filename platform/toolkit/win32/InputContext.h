#pragma once
// What the user interface thread is doing when a control takes the focus, so
// that the control can tell its component why it got it: while code moves
// the focus, while a window takes the activation back, while a mouse
// message or a key message is handled. The innermost cause that is named
// first below wins.

#include <windows.h>

#include "platform/toolkit/Types.h"

namespace toolkit::win32 {

enum class InputKind { None, Keyboard, Mouse };

// The kind of user input a message is.
InputKind inputKindOf(UINT message);

// Marks the handling of one message of the user's input.
class InputScope {
public:
    explicit InputScope(InputKind kind);
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    InputKind previous_;
};

// Marks a focus change that code asks for, or that a window's activation
// brings; both outrank the input being handled.
class FocusScope {
public:
    explicit FocusScope(FocusCause cause);
    ~FocusScope();
    FocusScope(const FocusScope&) = delete;
    FocusScope& operator=(const FocusScope&) = delete;

private:
    bool previousRequested_;
    FocusCause previousCause_;
};

FocusCause currentFocusCause();

// Whether a key (VK_SHIFT, VK_CONTROL, VK_MENU) was held when the key
// message being handled was sent.
inline bool keyHeld(int key) { return GetKeyState(key) < 0; }

}  // namespace toolkit::win32
