#pragma once
// The standard input is kept for the life of the process, with what was
// read ahead of it, and read by one thread at a time: a run given up while
// one of its reads did not return may still be inside a read of it, and
// what it has read ahead must not change under it, nor be taken from the
// run after it. Both file layers keep it so: a thread whose reads can be
// stopped (StoppableReads) holds it from its first GetStdHandle until its
// StoppableReads ends, and another such thread waits meanwhile. A thread
// without one, as in a program of one thread, neither holds nor waits.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace files {

class StandardInputHold {
public:
    // On a thread that is to read the standard input: true once the thread
    // holds it (at once where it holds it already, or none does), false
    // when `stopped()` turned true first.
    template <class Stopped>
    bool take(Stopped stopped) {
        std::unique_lock lock(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        released_.wait(lock, [&] { return holder_ == std::thread::id() || holder_ == self || stopped(); });
        if (holder_ != std::thread::id() && holder_ != self) return false;
        holder_ = self;
        return true;
    }

    // The calling thread lets it go, where it holds it.
    void release() noexcept {
        {
            const std::lock_guard lock(mutex_);
            if (holder_ != std::this_thread::get_id()) return;
            holder_ = std::thread::id();
        }
        released_.notify_all();
    }

    // A thread's reads were stopped: its wait, if it waits, looks again.
    void wakeWaiters() noexcept {
        { const std::lock_guard lock(mutex_); }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id holder_;  // none while no thread holds it
};

// The process's one hold.
inline StandardInputHold& standardInputHold() {
    static StandardInputHold hold;
    return hold;
}

}  // namespace files
