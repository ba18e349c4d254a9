// The Linux program's window when a run needs more memory than there is: a
// differing line of 1 GiB with the address space held to 3 GiB. One error
// box says "Out of memory.", the window goes on, a run of small files gives
// the right result, and the process rests idle afterwards.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QTest>

#include "support/SystemIo.h"
#include "support/TempDir.h"
#include "ui/OutOfMemoryRun.h"

namespace {

[[noreturn]] void runOutOfMemoryCase() {
    TempDir folder;
    const std::uint64_t gigabyte = std::uint64_t{1} << 30;
    const std::string first = folder.writeSparse("first.txt", gigabyte, "a\r\n");
    const std::string second = folder.writeSparse("second.txt", gigabyte, "b\r\n");
    const rlim_t limit = 3 * gigabyte;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);

    auto window = startWindow();
    const OutOfMemorySeen seen = runTooLargeThenSmall(*window, first, second);
    const double before = processorSeconds();
    QTest::qWait(1000);
    reportSeen(seen, processorSeconds() - before);
    std::_Exit(0);
}

}  // namespace

TEST(QtWindowOutOfMemory, AGigabyteLineUnderThreeGigabytesEndsInOneBoxAndTheWindowGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runOutOfMemoryCase(), ::testing::ExitedWithCode(0), kOneOutOfMemoryBox);
}
