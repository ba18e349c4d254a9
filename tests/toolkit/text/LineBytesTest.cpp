// A line's own bytes as they grow past the size from which they are a long
// line's room (on Windows: pages of its own), and what a kept one gives back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory/LineBytes.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// Byte `at` of the line built below: no run of it repeats within a page.
char byteAt(std::size_t at) { return static_cast<char>('a' + (at * 7 + at / 4093) % 26); }

// Appends pieces of uneven sizes until the line holds `size` bytes.
void fill(memory::LineBytes& line, std::size_t size) {
    std::string piece;
    for (std::size_t step = 1; line.size() < size; step = step * 3 % 70001 + 1) {
        piece.clear();
        for (std::size_t at = line.size(); piece.size() < step && at < size; ++at) piece += byteAt(at);
        line.append(piece);
    }
}

// The first place where the line is not what fill() put, or npos.
std::size_t firstWrongByte(const memory::LineBytes& line) {
    for (std::size_t at = 0; at < line.size(); ++at)
        if (line.data()[at] != byteAt(at)) return at;
    return std::string::npos;
}

}  // namespace

TEST(LineBytes, ALongLineKeepsItsBytesAsItGrowsIsMovedAndGivesBackItsSpareRoom) {
    memory::LineBytes line;
    fill(line, (std::size_t{9} << 20) + 5);
    ASSERT_EQ(line.size(), (std::size_t{9} << 20) + 5);
    EXPECT_EQ(firstWrongByte(line), std::string::npos);

    line.shrinkToFit();
    EXPECT_EQ(firstWrongByte(line), std::string::npos) << "kept as it was";
    const char* const bytes = line.data();
    memory::LineBytes moved(std::move(line));
    EXPECT_EQ(moved.data(), bytes) << "handed over, not copied";
    EXPECT_TRUE(line.empty());
    moved.append("tail");
    EXPECT_EQ(moved.view().substr(moved.size() - 4), "tail") << "a kept line still takes bytes";

    memory::LineBytes reused;
    reused.reserve(std::size_t{3} << 20);
    fill(reused, std::size_t{2} << 20);
    reused.clear();
    fill(reused, std::size_t{5} << 20);
    EXPECT_EQ(firstWrongByte(reused), std::string::npos) << "room filled again after clear()";
}

#if defined(_WIN32)
// Windows: a long line's room grows where it lies while the addresses after
// it are free; where they are taken, it moves once, with its bytes.
TEST(LineBytes, ALongLineGrowsWhereItLiesWhereItCanElseMovesWithItsBytes) {
    memory::LineBytes grown;
    grown.reserve(std::size_t{2} << 20);
    fill(grown, std::size_t{1} << 20);
    const char* const where = grown.data();
    MEMORY_BASIC_INFORMATION after{};
    VirtualQuery(where + grown.capacity(), &after, sizeof after);
    const bool free = after.State == MEM_FREE && after.RegionSize >= (std::size_t{4} << 20);
    fill(grown, std::size_t{3} << 20);
    if (free) {
        EXPECT_EQ(grown.data(), where) << "grown in place into the free addresses after it";
    }
    EXPECT_EQ(firstWrongByte(grown), std::string::npos);

    memory::LineBytes line;
    line.reserve(std::size_t{2} << 20);
    fill(line, std::size_t{1} << 20);
    const char* const before = line.data();
    void* const blocker =
        VirtualAlloc(const_cast<char*>(before) + line.capacity(), 64 * 1024, MEM_RESERVE, PAGE_NOACCESS);
    fill(line, std::size_t{7} << 20);
    if (blocker) {
        EXPECT_NE(line.data(), before) << "moved, the addresses after it taken";
    }
    EXPECT_EQ(firstWrongByte(line), std::string::npos);
    if (blocker) VirtualFree(blocker, 0, MEM_RELEASE);
}

TEST(LineBytes, RoomThatTheProcessHasNotTheAddressesForFailsAndLeavesTheLineAsItWas) {
    memory::LineBytes line("kept");
    EXPECT_THROW(line.reserve(~std::size_t{0} - 1), std::bad_alloc);
    EXPECT_THROW(line.reserve(std::size_t{3} << 30), std::bad_alloc) << "more than a 32-bit process has in one piece";
    EXPECT_EQ(line.view(), "kept");
}
#endif

// A long copy goes another way where its target lies a few bytes past its
// source within a page: every byte lands, and none beside the target.
TEST(CopyBytes, ALongCopyIsExactWhereverItsTargetLiesAgainstItsSource) {
    constexpr std::size_t kPage = 4096;
    std::vector<char> source(3 * kPage), target(4 * kPage);
    for (std::size_t at = 0; at < source.size(); ++at) source[at] = byteAt(at);
    const auto pageOffset = [&](const char* at) { return reinterpret_cast<std::uintptr_t>(at) % kPage; };
    const char* const from = source.data() + (kPage - pageOffset(source.data())) + 5;
    for (const std::size_t past : {0, 1, 16, 31, 32, 63, 4095}) {
        for (const std::size_t size : {129, 191, 192, 193, 4096 + 7}) {
            SCOPED_TRACE("target " + std::to_string(past) + " bytes past, " + std::to_string(size) + " bytes");
            std::fill(target.begin(), target.end(), '#');
            char* const to = target.data() + (kPage - pageOffset(target.data())) + (pageOffset(from) + past) % kPage;
            memory::copyBytes(to, from, size);
            EXPECT_EQ(std::string(to, size), std::string(from, size));
            EXPECT_EQ(std::count(target.begin(), target.end(), '#'), static_cast<long>(target.size() - size));
        }
    }
}
