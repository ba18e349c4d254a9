/*
 * Checks a store of byte lines against plain vectors and strings: what appending, replacing,
 * clearing and taking over other stores leave in it. The tests go from a few short lines to stores
 * and lines big enough to be handed over with their buffers. Beside the contents they follow the
 * index of the longest line, which has to shift when lines go in or out before it. Comparing data
 * pointers tells a buffer that was passed on from one that was copied.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/text/LineStore.h"
#include "support/Sanitizers.h"

using toolkit::LineStore;

namespace {
std::vector<std::string> all(const LineStore& store) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < store.size(); ++i) lines.emplace_back(store[i]);
    return lines;
}
}  // namespace

TEST(LineStore, KeepsLinesAndTheirBytesExactly) {
    using namespace std::string_literals;
    LineStore store;
    store.append("one");
    store.append("");
    // The s suffix keeps all five bytes; as a plain char pointer the literal would end at its zero
    // byte, after "z".
    store.append("z\0ro\n"s);
    EXPECT_EQ(all(store), (std::vector<std::string>{"one", "", "z\0ro\n"s}));
    // 3 + 0 + 5 bytes: the empty line adds nothing, and no separators are counted.
    EXPECT_EQ(store.byteSize(), 8u);
    EXPECT_EQ(store.longestLine(), 2u);

    LineStore more;
    more.append("the longest line");
    more.append("x");
    store.append(more);
    EXPECT_EQ(store.size(), 5u);
    EXPECT_EQ(store[3], "the longest line");
    EXPECT_EQ(store.longestLine(), 3u);

    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.byteSize(), 0u);
}

TEST(LineStore, ReplacesARangeOfLines) {
    struct Case {
        const char* name;
        // A count of 0 inserts before first, and first may equal the number of lines, which
        // appends.
        std::size_t first, count;
        std::vector<std::string> with, expected;
    };
    const Case cases[] = {
        {"one line by two", 1, 1, {"B1", "B2"}, {"a", "B1", "B2", "ccc"}},
        {"two lines by one", 0, 2, {"AB"}, {"AB", "ccc"}},
        {"insert before the first", 0, 0, {"new"}, {"new", "a", "bb", "ccc"}},
        {"remove the last", 2, 1, {}, {"a", "bb"}},
        {"append after the last", 3, 0, {"d"}, {"a", "bb", "ccc", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineStore store;
        for (const char* line : {"a", "bb", "ccc"}) store.append(line);
        store.replace(c.first, c.count, c.with);
        EXPECT_EQ(all(store), c.expected);
        std::size_t longest = 0;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            if (c.expected[i].size() > c.expected[longest].size()) longest = i;
        EXPECT_EQ(store[store.longestLine()].size(), c.expected[longest].size());
    }
}

TEST(LineStore, TakesOverLargeStoresAndFindsTheirLinesAfterwards) {
    // Large enough to be moved in whole, not copied line by line.
    const auto bigStore = [](char fill, std::size_t lines, std::size_t length) {
        LineStore store;
        for (std::size_t i = 0; i < lines; ++i) store.append(std::string(length, fill) + std::to_string(i));
        return store;
    };
    LineStore store;
    store.reserve(1000, 10);
    store.append("first");
    LineStore a = bigStore('a', 1000, 100);
    LineStore b = bigStore('b', 2000, 40);
    b.append(std::string(500, 'L'));
    store.append(std::move(a));
    store.append(std::move(b));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    store.append("last");
    ASSERT_EQ(store.size(), 1u + 1000 + 2001 + 1);
    EXPECT_EQ(store[0], "first");
    EXPECT_EQ(store[1], std::string(100, 'a') + "0");
    EXPECT_EQ(store[1000], std::string(100, 'a') + "999");
    EXPECT_EQ(store[1001], std::string(40, 'b') + "0");
    EXPECT_EQ(store[3001], std::string(500, 'L'));
    EXPECT_EQ(store[3002], "last");
    EXPECT_EQ(store.longestLine(), 3001u);

    store.replace(1000, 2, {"joined"});  // across two of the buffers
    EXPECT_EQ(store[999], std::string(100, 'a') + "998");
    EXPECT_EQ(store[1000], "joined");
    EXPECT_EQ(store[1001], std::string(40, 'b') + "1");
    EXPECT_EQ(store.size(), 3002u);
    EXPECT_EQ(store.longestLine(), 3000u);
}

TEST(LineStore, KeepsTheBufferOfALongLineHandedOverAndGoesOnAfterIt) {
    LineStore store;
    store.reserve(100, 4);
    store.append("before");
    memory::LineBytes longLine;
    longLine.reserve(4u << 20);  // room to spare, which the store gives back in place
    longLine.append(std::string((3u << 20) - 1, 'x'));
    longLine.append("z");
    const char* const buffer = longLine.data();
    store.appendTaken(std::move(longLine));
    // The sanitizer's allocator moves a block that shrinks; the system's
    // shrinks it where it lies.
    if (!kUnderAddressSanitizer) {
        EXPECT_EQ(store[1].data(), buffer) << "not copied";
    }
    // Read after the handover, so that the later check holds also where shrinking moved the block.
    const char* const kept = store[1].data();
    memory::LineBytes shortLine("short");
    store.appendTaken(std::move(shortLine));
    EXPECT_EQ(shortLine.view(), "short") << "a short line is copied; the caller keeps its own";
    store.append("after");
    ASSERT_EQ(store.size(), 4u);
    EXPECT_EQ(store[1].size(), 3u << 20);
    EXPECT_EQ(store[1].back(), 'z');
    EXPECT_EQ(store[2], "short");
    EXPECT_EQ(store[3], "after");
    EXPECT_EQ(store.longestLine(), 1u);

    LineStore into;
    into.append("head");
    into.append(std::move(store));
    EXPECT_EQ(into[2].data(), kept) << "moved on with its store";
    into.replace(0, 1, {"edited"});
    EXPECT_EQ(into[0], "edited");
    EXPECT_EQ(into[2].size(), 3u << 20) << "edits merge every buffer into one";
    EXPECT_EQ(into[4], "after");
}
