#pragma once
// Which of a status label's captions are read out to a screen reader, as a
// polite live region's change: of the captions that pass by (progress,
// which may change several times a second) the first and then one every
// few seconds, so that a reader is not kept talking through a long run.
// Other captions are read out only when told to (TLabel::readOut): the
// prompt coming back as the user types is no news.

#include <chrono>
#include <optional>

namespace toolkit {

class Announcements {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kPassingEvery{5};

    // Whether a caption that passes by, shown at `now`, is read out; it
    // counts when it is.
    bool passingDue(Clock::time_point now) {
        if (lastPassing_ && now - *lastPassing_ < kPassingEvery) return false;
        lastPassing_ = now;
        return true;
    }
    // Another caption came: what passes by after it begins anew.
    void beginAnew() { lastPassing_.reset(); }

private:
    std::optional<Clock::time_point> lastPassing_;  // of the last passing caption read out
};

}  // namespace toolkit
