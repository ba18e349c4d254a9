/*
 * Runs a call on the thread that owns a window by sending the call's address in a message.
 * sendToWindow() lists the address until the answer is back, and runSentCall() runs only listed
 * addresses.
 */
#include "WindowCall.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace toolkit::win32 {

namespace {

// The calls sent and not yet answered: only these are run.
std::mutex pendingGuard;
std::vector<WindowCall*> pending;

constexpr LRESULT kRan = 0x52756E;  // what a window that ran the call answers

bool isPending(const WindowCall* call) {
    const std::lock_guard lock(pendingGuard);
    return std::find(pending.begin(), pending.end(), call) != pending.end();
}

}  // namespace

bool sendToWindow(HWND window, WindowCall& call) {
    if (!IsWindow(window)) return false;
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        call.run(call.body);
        return true;
    }
    {
        const std::lock_guard lock(pendingGuard);
        pending.push_back(&call);
    }
    // Sent without the lock: isPending() takes it on the window's thread, and the two threads
    // would wait for each other.
    const LRESULT answer = SendMessageW(window, kWindowCallMessage, 0, reinterpret_cast<LPARAM>(&call));
    const std::lock_guard lock(pendingGuard);
    pending.erase(std::find(pending.begin(), pending.end(), &call));
    return answer == kRan;
}

LRESULT runSentCall(LPARAM lParam) noexcept {
    auto* call = reinterpret_cast<WindowCall*>(lParam);
    if (!isPending(call)) return 0;
    call->run(call->body);
    return kRan;
}

}  // namespace toolkit::win32
