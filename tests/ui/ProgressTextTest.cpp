/*
 * Checks the progress text for runs with a known size and for those without one, where the size is
 * -1 or 0.
 */
#include <gtest/gtest.h>

#include "ui/ProgressText.h"

TEST(ProgressText, APercentageOfTheSizeWhereThereIsOneElseTheMegabytesRead) {
    struct Case {
        const char* name;
        std::uint64_t bytesRead;
        std::int64_t size;
        const char* shown;
    };
    // 333 of 1000 is 33.3, shown as 33. The casts come before the shifts because a 32-bit int
    // cannot be shifted by 32; 5 << 20 is five times 1,048,576 bytes.
    const Case cases[] = {
        {"nothing read yet", 0, 1000, "Идёт сравнение... 0%"},
        {"a part read", 333, 1000, "Идёт сравнение... 33%"},
        {"all read", 1000, 1000, "Идёт сравнение... 100%"},
        {"more read than the size, which grew", 5000, 1000, "Идёт сравнение... 100%"},
        {"past 4 GiB", std::uint64_t{3} << 32, std::int64_t{6} << 32, "Идёт сравнение... 50%"},
        {"no size: a pipe", 5 << 20, -1, "Идёт сравнение... 5 МБ"},
        {"a size of 0, which never ends", 7 << 20, 0, "Идёт сравнение... 7 МБ"},
        {"a size of 0, nothing read", 0, 0, "Идёт сравнение... 0 МБ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(progressText({c.bytesRead, c.size}), c.shown);
    }
}
