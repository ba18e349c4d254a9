#pragma once
// When a status label's new caption is read out to a screen reader, as a
// polite live region's change: every caption at once, but of the captions
// that pass by (progress, which may change several times a second) only
// the first and then one every few seconds, so that a reader is not kept
// talking through a long run.

#include <chrono>
#include <optional>

namespace toolkit {

class Announcements {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kPassingEvery{5};

    // Whether a caption shown at `now` is read out; it counts when it is.
    bool due(Clock::time_point now, bool passing) {
        if (!passing) {
            lastPassing_.reset();  // what passes by after it begins anew
            return true;
        }
        if (lastPassing_ && now - *lastPassing_ < kPassingEvery) return false;
        lastPassing_ = now;
        return true;
    }

private:
    std::optional<Clock::time_point> lastPassing_;  // of the last passing caption read out
};

}  // namespace toolkit
