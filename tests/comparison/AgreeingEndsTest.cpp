// Where two differing lines stop agreeing, from their beginnings and from
// their ends, across the sixteen- and sixty-four-byte steps of the scan.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "comparison/AgreeingEnds.h"
#include "comparison/TextLineReader.h"
#include "support/ScriptedFiles.h"

using comparison::AgreeingEnds;
using comparison::agreeingEnds;

namespace {

// Byte by byte, as the rules say.
AgreeingEnds plainly(const std::string& a, const std::string& b) {
    AgreeingEnds ends;
    const std::size_t shorter = std::min(a.size(), b.size());
    while (ends.prefix < shorter && a[ends.prefix] == b[ends.prefix]) ++ends.prefix;
    // The prefix is counted first and the suffix gets only what it leaves of the shorter line, so
    // no byte counts twice. "aaaa" against "aaaaa" gives a prefix of 4, which uses up the shorter
    // line, and a suffix of 0.
    while (ends.prefix + ends.suffix < shorter && a[a.size() - 1 - ends.suffix] == b[b.size() - 1 - ends.suffix])
        ++ends.suffix;
    return ends;
}

std::string with(std::string text, std::size_t at, char byte) {
    text[at] = byte;
    return text;
}

}  // namespace

TEST(AgreeingEnds, FindWhereAPairStopsAgreeingFromEitherEnd) {
    const std::string long200(200, 'x');
    // Expected values are the prefix, then the suffix, in bytes and not characters: two accented
    // letters that share their first byte 0xC3 already agree for 1. Of 200 bytes that differ at
    // index 150, 150 agree before it and 200 - 150 - 1 = 49 after it.
    const struct {
        const char* name;
        std::string first, second;
        AgreeingEnds expected;
    } cases[] = {
        {"one byte different", "abcXdef", "abcYdef", {3, 3}},
        {"different lengths", "abcXXdef", "abcYdef", {3, 3}},
        {"the first a beginning of the second", "abc", "abcdef", {3, 0}},
        {"the second a beginning of the first", "abcdef", "abc", {3, 0}},
        {"an end of the other", "def", "abcdef", {0, 3}},
        {"empty against a line", "", "abc", {0, 0}},
        {"nothing alike", "abc", "xyz", {0, 0}},
        {"a repeated byte inserted", "aaaa", "aaaaa", {4, 0}},
        {"inside a UTF-8 character", "\xc3\xa9t\xc3\xa9", "\xc3\xa8t\xc3\xa9", {1, 3}},
        {"a zero byte", std::string("a\0b", 3), "acb", {1, 1}},
        {"past sixty-four bytes", with(long200, 150, 'y'), long200, {150, 49}},
        {"in the last sixteen", with(long200, 190, 'y'), long200, {190, 9}},
        {"at the first byte of a long line", with(long200, 0, 'y'), long200, {0, 199}},
        {"at the last byte of a long line", with(long200, 199, 'y'), long200, {199, 0}},
        {"a long line against its own beginning", long200, long200.substr(0, 77), {77, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(agreeingEnds(c.first, c.second), c.expected);
        // Putting the table to the plain count as well checks the reference that the random pairs
        // below rely on.
        EXPECT_EQ(agreeingEnds(c.first, c.second), plainly(c.first, c.second)) << "as byte by byte";
        // What is known to agree is taken as it is.
        EXPECT_EQ(agreeingEnds(c.first, c.second, c.expected.prefix / 2), c.expected);
    }
}

TEST(AgreeingEnds, AgreeWithLookingByteByByteOnRandomPairs) {
    // A fixed seed, so a failing pair comes up again on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string first(random() % 300, 'a');
        for (char& byte : first) byte = static_cast<char>('a' + random() % 2);
        std::string second = first;
        const int changes = static_cast<int>(random() % 3);
        // Flipping the lowest bit turns 'a' into a backquote and 'b' into 'c', both outside the
        // two-letter alphabet; a second flip at the same place undoes the first.
        for (int i = 0; i < changes && !second.empty(); ++i) second[random() % second.size()] ^= 1;
        if (random() % 3 == 0) second.insert(random() % (second.size() + 1), 1, 'c');
        // Without a change, or with two that cancel out, the lines are equal, and the function is
        // asked here about differing lines only.
        if (first == second) continue;
        SCOPED_TRACE(first + " / " + second);
        ASSERT_EQ(agreeingEnds(first, second), plainly(first, second));
    }
}

TEST(AgreeingEnds, TheReaderTellsHowFarALongLineSurelyAgreed) {
    const std::string line(1'000'000, 'l');
    const std::string other = with(line, 990'000, 'm');
    scripted::reset();
    // Read ahead 64 KiB at a time, as the file layers do.
    const std::string file = other + "\r\nshort\r\n";
    std::vector<scripted::Read> reads;
    // The file's 1,000,009 bytes make 16 pieces. The last starts at 983,040 and holds the
    // differing byte 990,000, so the 15 pieces before it agree whole, well above the lower bound
    // of 900,000 checked below.
    for (std::size_t at = 0; at < file.size(); at += 65536) reads.push_back(scripted::bytes(file.substr(at, 65536)));
    scripted::addFile("second", reads);
    comparison::TextLineReader reader;
    reader.assign("second");
    reader.open();
    memory::LineBytes read;
    std::size_t agreeing = 0;
    EXPECT_FALSE(reader.readLineComparing(line, read, &agreeing));
    EXPECT_LE(agreeing, 990'000u) << "never past where they differ";
    EXPECT_GT(agreeing, 900'000u) << "the pieces read ahead before the one that differs";
    EXPECT_EQ(agreeingEnds(read.view(), line, agreeing), (AgreeingEnds{990'000, 9'999}));
    // The lines share "sh", and the variable still holds the first line's large count, so the
    // reader has to set it to 0 itself.
    EXPECT_FALSE(reader.readLineComparing("shirt", read, &agreeing));
    EXPECT_EQ(agreeing, 0u) << "a line in one block is compared whole";
    scripted::reset();
}
