#include "UnwaitedThreads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace toolkit {

namespace {

struct Left {
    std::thread thread;
    std::function<bool()> ended;
};

struct LeftThreads {
    std::mutex lock;  // guards what follows
    std::list<Left> left;
};

// Never destroyed: a thread still running when the program ends is neither
// joined nor detached.
LeftThreads& leftThreads() {
    static LeftThreads* const threads = new LeftThreads;
    return *threads;
}

// Joins those that have ended. Called with the lock held.
void joinEnded(std::list<Left>& left) {
    for (auto thread = left.begin(); thread != left.end();) {
        if (!thread->ended()) {
            ++thread;
            continue;
        }
        thread->thread.join();
        thread = left.erase(thread);
    }
}

}  // namespace

void startUnwaited(std::function<void()> work) {
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    std::function<bool()> ended = [flag] { return flag->load(); };
    std::thread thread([work = std::move(work), flag] {
        work();
        *flag = true;
    });
    leaveUnwaited(std::move(thread), std::move(ended));
}

void leaveUnwaited(std::thread thread, std::function<bool()> ended) {
    // Its place first, so that no thread is ever dropped unjoined.
    std::list<Left> place;
    try {
        place.emplace_back();
    } catch (const std::bad_alloc&) {
        thread.detach();  // no memory to keep it: the one way left
        return;
    }
    place.back().thread = std::move(thread);
    place.back().ended = std::move(ended);
    LeftThreads& threads = leftThreads();
    const std::lock_guard<std::mutex> held(threads.lock);
    joinEnded(threads.left);
    threads.left.splice(threads.left.end(), place);
}

}  // namespace toolkit
