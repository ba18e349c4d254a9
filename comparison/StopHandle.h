#pragma once
// Lets another thread stop the comparison run of the thread that holds one:
// from stop() on, the run's reads fail, a read that waits for input at once
// (code 995), so the run ends as a failed run does.

#include <memory>

namespace files {
class StoppableReads;
}

namespace comparison {

class StopHandle {
public:
    StopHandle();  // on the thread that runs
    ~StopHandle();
    StopHandle(const StopHandle&) = delete;
    StopHandle& operator=(const StopHandle&) = delete;

    // From any thread, any number of times. To be repeated until the run
    // has ended: on some systems only a read that has begun can be woken.
    void stop() noexcept;

private:
    std::unique_ptr<files::StoppableReads> reads_;
};

}  // namespace comparison
