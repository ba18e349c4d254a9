// Which of a status label's captions a screen reader is told to read out.

#include <gtest/gtest.h>

#include "platform/toolkit/Announcements.h"

using std::chrono::milliseconds;
using toolkit::Announcements;

TEST(Announcements, EveryCaptionIsReadOutButThoseThatPassByOnlyEveryFewSeconds) {
    // One object sees the rows in order, so each result depends on the rows before it. Progress
    // read out at 100 keeps 4999 silent (4899 ms later) but not 5100 (5000 ms later). The plain
    // caption at 5200 ends that wait, so progress at 5300 is read out only 200 ms after the last.
    const struct {
        const char* name;
        int at;  // ms from the start
        bool passing;
        bool readOut;
    } captions[] = {
        {"a caption", 0, false, true},
        {"the first progress", 100, true, true},
        {"progress soon after", 300, true, false},
        {"and again", 4999, true, false},
        {"progress some seconds on", 5100, true, true},
        {"the end of the run, at once", 5200, false, true},
        {"progress of the next run begins anew", 5300, true, true},
        {"a caption right after progress", 5400, false, true},
        {"another caption at once", 5401, false, true},
    };
    Announcements announcements;
    const Announcements::Clock::time_point start{};
    for (const auto& caption : captions)
        EXPECT_EQ(announcements.due(start + milliseconds(caption.at), caption.passing), caption.readOut)
            << caption.name;
}
