// Which of a status label's passing captions a screen reader is told to
// read out.

#include <gtest/gtest.h>

#include "platform/toolkit/Announcements.h"

using std::chrono::milliseconds;
using toolkit::Announcements;

TEST(Announcements, PassingCaptionsAreReadOutOnlyEveryFewSecondsAndBeginAnewAfterAnother) {
    const struct {
        const char* name;
        int at;  // ms from the start
        bool passing;
        bool readOut;  // for a passing caption
    } captions[] = {
        {"the first progress", 100, true, true},
        {"progress soon after", 300, true, false},
        {"and again", 4999, true, false},
        {"progress some seconds on", 5100, true, true},
        {"the end of the run", 5200, false, false},
        {"progress of the next run begins anew", 5300, true, true},
        {"and then waits again", 5400, true, false},
    };
    Announcements announcements;
    const Announcements::Clock::time_point start{};
    for (const auto& caption : captions) {
        SCOPED_TRACE(caption.name);
        if (caption.passing) EXPECT_EQ(announcements.passingDue(start + milliseconds(caption.at)), caption.readOut);
        else announcements.beginAnew();
    }
}
