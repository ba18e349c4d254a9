// The Windows program's window when a run needs more memory than the
// 32-bit process can have: a line of 1.5 GiB. One error box says "Out of
// memory.", the window goes on, a run of small files gives the right
// result, and the process rests idle afterwards. In a child process, so
// that what the failed run left in the address space stays there.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Win32TestSupport.h"
#include "support/SystemIo.h"
#include "support/TempDir.h"
#include "ui/OutOfMemoryRun.h"

namespace {

// The processor time that a second of handling messages takes.
double idleSeconds() {
    const double before = processorSeconds();
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 1000) {
        settle();
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return processorSeconds() - before;
}

[[noreturn]] void runOutOfMemoryCase() {
    TempDir folder;
    const std::string first = folder.writeSparse("first.txt", std::uint64_t{3} << 29, "a\r\n");
    const std::string second = folder.write("second.txt", "b\r\n");
    auto window = startWindow();
    const OutOfMemorySeen seen = runTooLargeThenSmall(*window, first, second);
    reportSeen(seen, idleSeconds());
    std::_Exit(0);
}

// Takes all the address space the process has left but `headroom` bytes.
void reserveAllBut(std::size_t headroom) {
    std::vector<void*> reserved;
    for (std::size_t chunk = std::size_t{64} << 20; chunk >= (std::size_t{1} << 20); chunk /= 2)
        while (void* block = VirtualAlloc(nullptr, chunk, MEM_RESERVE, PAGE_NOACCESS)) reserved.push_back(block);
    std::size_t freed = 0;
    while (freed < headroom && !reserved.empty()) {
        MEMORY_BASIC_INFORMATION block{};
        VirtualQuery(reserved.back(), &block, sizeof block);
        freed += block.RegionSize;
        VirtualFree(reserved.back(), 0, MEM_RELEASE);
        reserved.pop_back();
    }
}

[[noreturn]] void runPasteCase() {
    auto window = startWindow();
    window->click("Memo3");
    window->type("ok");
    setClipboardText(std::wstring(30'000'000, L'p'));
    const std::vector<std::string> before = window->lines("Memo3");
    reserveAllBut(std::size_t{32} << 20);

    window->press(Key::V, Ctrl);
    const auto boxes = window->takeErrorBoxes();
    for (const auto& box : boxes) std::fprintf(stderr, "box: %s\n", box.text.c_str());
    const bool kept = window->lines("Memo3") == before;
    window->type("!");
    const std::vector<std::string> after = window->lines("Memo3");
    const bool typed = std::any_of(after.begin(), after.end(),
                                   [](const std::string& line) { return line.find("ok!") != std::string::npos; });
    const double idle = idleSeconds();
    std::fprintf(stderr, "boxes=%zu kept=%d typed=%d idle=%s\n", boxes.size(), kept, typed, idle < 0.1 ? "yes" : "no");
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

TEST(Win32WindowOutOfMemory, APasteThatDoesNotFitEndsInOneBoxAndLeavesTheReportPaneAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runPasteCase(), ::testing::ExitedWithCode(0), "box: Out of memory\\.\nboxes=1 kept=1 typed=1 idle=yes");
}

TEST(Win32WindowOutOfMemory, ALineOfOneAndAHalfGigabytesEndsInOneBoxAndTheWindowGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runOutOfMemoryCase(), ::testing::ExitedWithCode(0), kOneOutOfMemoryBox);
}
