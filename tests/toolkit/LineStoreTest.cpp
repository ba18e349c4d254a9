/*
 * Checks a store of text lines through appending, clearing and replacing ranges, against lists of
 * the expected lines. Stores are read back by index into plain vectors, so a comparison covers
 * order, number and bytes at once. The longest line is reported as an index, which has to stay
 * right as lines come and go.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/LineStore.h"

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
    // The s suffix makes a string of five bytes; as a plain literal it would end at the zero byte.
    // With "one" and the empty line the store then holds 3 + 0 + 5 = 8 bytes.
    store.append("z\0ro\n"s);
    EXPECT_EQ(all(store), (std::vector<std::string>{"one", "", "z\0ro\n"s}));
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
        // Lengths are compared, not indexes, because lines can tie: after "new" is inserted, both
        // "new" and "ccc" have three bytes and either index would do.
        EXPECT_EQ(store[store.longestLine()].size(), c.expected[longest].size());
    }
}
