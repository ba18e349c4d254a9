// The Linux program's window when a run needs more memory than there is: a
// differing line of 1 GiB with the address space held to 3 GiB. One error
// box says "Out of memory.", the window goes on, a run of small files gives
// the right result, and the process rests idle afterwards.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QTest>

#include "support/SystemIo.h"
#include "support/TempDir.h"
#include "ui/WindowDriver.h"

namespace {

// Runs the case and tells what it saw on the standard error.
[[noreturn]] void runOutOfMemoryCase() {
    TempDir folder;
    const std::uint64_t gigabyte = std::uint64_t{1} << 30;
    const std::string first = folder.writeSparse("first.txt", gigabyte, "a\r\n");
    const std::string second = folder.writeSparse("second.txt", gigabyte, "b\r\n");
    const std::string small1 = folder.write("small1.txt", "same\r\nold\r\n");
    const std::string small2 = folder.write("small2.txt", "same\r\nnew\r\n");
    const rlim_t limit = 3 * gigabyte;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);

    auto window = startWindow();
    window->type(first);
    window->press(Key::Enter);
    window->type(second);
    window->press(Key::Enter);
    window->press(Key::Enter);
    const auto boxes = window->takeErrorBoxes();
    for (const auto& box : boxes) std::fprintf(stderr, "box: %s\n", box.text.c_str());
    const bool panesShown = window->lines("Memo1").size() <= 1 && window->lines("Memo2").size() <= 1;

    window->click("Edit1");
    window->press(Key::End);
    window->press(Key::Home, Shift);
    window->type(small1);
    window->press(Key::Enter);
    window->type(small2);
    window->press(Key::Enter);
    window->press(Key::Enter);
    const bool smallRunRight = window->takeErrorBoxes().empty() && window->text("Label6") == "2" &&
                               window->lines("Memo1") == std::vector<std::string>{"old"} &&
                               window->lines("Memo2") == std::vector<std::string>{"new"};
    const double before = processorSeconds();
    QTest::qWait(1000);
    const double idle = processorSeconds() - before;
    std::fprintf(stderr, "boxes=%zu panes=%d small run=%d idle=%s\n", boxes.size(), panesShown, smallRunRight,
                 idle < 0.1 ? "yes" : "no");
    std::_Exit(0);
}

}  // namespace

TEST(QtWindowOutOfMemory, AGigabyteLineUnderThreeGigabytesEndsInOneBoxAndTheWindowGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runOutOfMemoryCase(), ::testing::ExitedWithCode(0),
                "box: Out of memory\\.\nboxes=1 panes=1 small run=1 idle=yes");
}
