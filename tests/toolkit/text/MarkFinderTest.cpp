// The marks of pairs of lines as the worker finds and keeps them: one
// stretch between the ends that agree, finer ones character by character
// for short lines, and the store that two panes read them from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/text/MarkFinder.h"

using toolkit::MarkFinder;
using toolkit::PairMarks;
using toolkit::Stretch;

namespace {

using Stretches = std::vector<Stretch>;

// How far the lines agree from either end, byte by byte.
std::pair<std::size_t, std::size_t> agreeingEnds(const std::string& a, const std::string& b) {
    // The shared ends are bounded by the shorter line, so an empty line agrees with nothing at
    // either end: both counts are 0.
    const std::size_t shorter = std::min(a.size(), b.size());
    // The suffix stops where the prefix begins, so no byte counts for both ends. For "abc" and
    // "abXc" the prefix is 2 and the suffix 1, which leaves the empty stretch {2, 2} in the first
    // line and {2, 3} in the second.
    std::size_t prefix = 0, suffix = 0;
    while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
    while (prefix + suffix < shorter && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
    return {prefix, suffix};
}

// Each call adds one pair at the end of the store, so a pair's index is the number of pairs found
// into it before.
void findInto(MarkFinder& finder, PairMarks& marks, const std::string& first, const std::string& second) {
    const auto [prefix, suffix] = agreeingEnds(first, second);
    finder.find(first, second, prefix, suffix, marks);
}

struct Found {
    Stretches first;
    Stretches second;
};

// The finder and the store are new for each call, so the pair has index 0 and nothing from earlier
// pairs can affect the result.
Found marksOf(const std::string& first, const std::string& second) {
    MarkFinder finder;
    PairMarks marks;
    findInto(finder, marks, first, second);
    Found found;
    marks.stretches(0, false, first.size(), found.first);
    marks.stretches(0, true, second.size(), found.second);
    return found;
}

// The stretch of `part`, found after `from` in `line`.
Stretch at(const std::string& line, const std::string& part, std::size_t from = 0) {
    // Gives the byte offsets of the first match at or after `from`, with the end one past the last
    // byte.
    const std::size_t begin = line.find(part, from);
    EXPECT_NE(begin, std::string::npos) << part;
    return {begin, begin + part.size()};
}

}  // namespace

TEST(MarkFinder, MarksWhereThePairsDiffer) {
    const std::string yellow =
        "\xd0\xb6\xd1\x91\xd0\xbb\xd1\x82\xd1\x8b\xd0\xb9 \xd0\xb4\xd0\xbe\xd0\xbc";  // жёлтый дом
    const std::string yellowToo =
        "\xd0\xb6\xd0\xb5\xd0\xbb\xd1\x82\xd1\x8b\xd0\xb9 \xd0\xb4\xd1\x8b\xd0\xbc";  // желтый дым
    const std::string hello1251 = "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0";  // Привет мир, in Windows-1251
    const std::string other1251 = "\xcf\xf0\xe5\xe2\xe5\xf2 \xec\xe8\xf0\xf3";
    const std::string noise(200, 'a');
    std::string otherNoise = noise;
    // Changes the odd places 1 to 197 only. The first byte and the last two still agree, so the
    // prefix is 1 and the suffix 2, and the single stretch expected below is {1, 198}.
    for (std::size_t i = 1; i + 1 < otherNoise.size(); i += 2) otherNoise[i] = 'b';
    // Stretches are byte offsets, the end excluded. One that begins where it ends, such as {3, 3},
    // marks the place where the other line has more.
    const struct {
        const char* name;
        std::string first, second;
        Stretches inFirst, inSecond;
    } cases[] = {
        {"one byte different", "abcXdef", "abcYdef", {{3, 4}}, {{3, 4}}},
        {"different lengths", "abcXXdef", "abcYdef", {{3, 5}}, {{3, 4}}},
        {"a prefix of the other: a mark at the end of the shorter", "abc", "abcdef", {{3, 3}}, {{3, 6}}},
        {"an empty line against one", "", "abc", {{0, 0}}, {{0, 3}}},
        {"more in the middle", "abc", "abXc", {{2, 2}}, {{2, 3}}},
        {"inside a UTF-8 character: the byte that differs",
         "\xc3\xa9t\xc3\xa9",
         "\xc3\xa8t\xc3\xa9",
         {{1, 2}},
         {{1, 2}}},
        {"two stretches", "the quick brown fox", "the quack brown fix", {{6, 7}, {17, 18}}, {{6, 7}, {17, 18}}},
        {"two stretches in UTF-8, whole characters", yellow, yellowToo, {{2, 4}, {15, 17}}, {{2, 4}, {15, 17}}},
        {"Windows-1251, a character a byte", hello1251, other1251, {{2, 3}, {10, 10}}, {{2, 3}, {10, 11}}},
        {"a letter between two changes joins them", "abcd", "xbyd", {{0, 3}}, {{0, 3}}},
        {"UTF-8 against Windows-1251: compared as bytes", "caf\xc3\xa9 ok", "caf\xe9 ok", {{3, 5}}, {{3, 4}}},
        {"too many changes to follow: one stretch", noise, otherNoise, {{1, 198}}, {{1, 198}}},
        {"a line too long to compare by characters",
         std::string(5000, 'q') + "ab" + std::string(9, 'q') + "cd",
         std::string(5000, 'q') + "xb" + std::string(9, 'q') + "yd",
         {{5000, 5012}},
         {{5000, 5012}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = marksOf(c.first, c.second);
        EXPECT_EQ(found.first, c.inFirst);
        EXPECT_EQ(found.second, c.inSecond);
    }
    // The letter takes two bytes, 15 and 16, so its stretch must be {15, 17} and not cut the
    // character.
    EXPECT_EQ(marksOf(yellow, yellowToo).first[1], at(yellow, "\xd0\xbe")) << "the о of дом";
}

TEST(MarkFinder, PairsAreFoundAgainAmongManyInTheirPieces) {
    MarkFinder finder;
    PairMarks kept;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 300; ++i) {
        const std::string line = "line " + std::to_string(i) + " of the first";
        // Every third pair differs near its start and again at its end, with a prefix of 2; the
        // others first differ in the last word, so the prefixes vary from pair to pair.
        const std::string other =
            i % 3 ? "line " + std::to_string(i) + " of the second" : "lime " + std::to_string(i) + " of the firsts";
        pairs.emplace_back(line, other);
    }
    // Handed over in pieces, as the worker hands them over with its batches.
    for (std::size_t from = 0; from < pairs.size(); from += 70) {
        // Indexes start at 0 in each batch, while `kept` numbers the pairs through: pair 70 is the
        // first of the second batch. 300 pairs make four batches of 70 and one of 20.
        PairMarks batch;
        for (std::size_t i = from; i < std::min(pairs.size(), from + 70); ++i)
            findInto(finder, batch, pairs[i].first, pairs[i].second);
        batch.shrinkToFit();
        kept.append(std::move(batch));
        EXPECT_TRUE(batch.empty());
    }
    // Fatal on failure, because the loop below reads `kept` at every index of `pairs`.
    ASSERT_EQ(kept.size(), pairs.size());
    // The same vector receives every result, so stretches() has to replace what it holds, not add
    // to it.
    Stretches inKept, alone;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(i);
        const Found found = marksOf(pairs[i].first, pairs[i].second);
        kept.stretches(i, false, pairs[i].first.size(), inKept);
        EXPECT_EQ(inKept, found.first);
        kept.stretches(i, true, pairs[i].second.size(), inKept);
        EXPECT_EQ(inKept, found.second);
        EXPECT_EQ(kept.prefix(i), agreeingEnds(pairs[i].first, pairs[i].second).first);
    }
    // For 300 pairs the limit is 2,400 bytes, with the prefixes and the stretches of both lines to
    // be read from them.
    EXPECT_LT(kept.byteSize(), pairs.size() * 8) << "a few bytes a pair";
    kept.clear();
    EXPECT_TRUE(kept.empty());
}
