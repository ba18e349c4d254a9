#pragma once
// Runs a piece of code on the thread of a window. Assistive technology may
// ask its questions on threads of the system's own, and everything they are
// about belongs to the window's thread: the question is sent to the window,
// whose thread answers it while it takes messages (any wait of it for
// messages does).

#include <windows.h>

#include <new>
#include <type_traits>

namespace toolkit::win32 {

inline constexpr UINT kWindowCallMessage = WM_APP + 0x20;

struct WindowCall {
    void (*run)(void* body);
    void* body;
};

// Runs `call` here when this is the window's thread, else sends it to the
// window and waits. False when the window is gone or is not the program's.
bool sendToWindow(HWND window, WindowCall& call);

// For the control windows' procedure: runs the call that `lParam` names,
// when it is one that this process sent and waits for; anything else that
// comes with the message is ignored.
LRESULT runSentCall(LPARAM lParam) noexcept;

template <class Body>
bool onWindowThread(HWND window, Body& body) {
    WindowCall call{[](void* context) { (*static_cast<Body*>(context))(); }, &body};
    return sendToWindow(window, call);
}

// A question of assistive technology, answered on the window's thread: the
// code that `question` returns, `gone` when the window is not there. What
// the question raises becomes an error code, so that nothing crosses the
// system's frames.
template <class Question>
HRESULT askOnWindowThread(HWND window, HRESULT gone, Question question) noexcept {
    HRESULT result = gone;
    auto body = [&]() noexcept {
        try {
            result = question();
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        } catch (...) {
            result = E_FAIL;
        }
    };
    return onWindowThread(window, body) ? result : gone;
}

}  // namespace toolkit::win32
