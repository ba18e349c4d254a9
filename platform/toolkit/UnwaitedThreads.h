#pragma once
// Threads that nobody waits for: work that may outlast whoever started it,
// a folder read that hangs or background work given up. They are never
// detached: the Windows build's thread library now and then loses a thread
// that starts while another is being detached as it ends (it never runs, or
// runs without its work and crashes). Each is joined instead, on the next
// call here after it has ended; those still running when the program ends
// end with it.

#include <functional>
#include <thread>

namespace toolkit {

// Runs `work` on a thread of its own that nobody waits for. Raises
// std::system_error where no thread is to be had, and then runs nothing.
void startUnwaited(std::function<void()> work);

// Leaves a started thread to end on its own. `ended` tells whether its work
// has returned (what is left is its thread's end, which joining waits for);
// it is asked on later calls here, from any thread.
void leaveUnwaited(std::thread thread, std::function<bool()> ended);

}  // namespace toolkit
