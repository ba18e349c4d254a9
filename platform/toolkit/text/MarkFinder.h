#pragma once
// Finds the marks of a pair of lines that differ, as the worker reads them:
// the stretch between how far they agree from either end, and where both
// lines are short, the stretches that a comparison of their characters (as
// the panes show them: UTF-8 when both lines are, else one character a
// byte) gives. A comparison that would cost more than a few passes over
// the lines gives up and keeps the one stretch. Its working memory is kept
// from pair to pair: finding marks allocates nothing per line.

#include <cstddef>
#include <string_view>
#include <vector>

#include "PairMarks.h"

namespace toolkit {

class MarkFinder {
public:
    // Lines as long as this at most are compared character by character,
    // what lies between their agreeing ends at most kMostBetween bytes.
    static constexpr std::size_t kMostLine = 4096;
    static constexpr std::size_t kMostBetween = 512;
    // Characters added and taken away at most, for a comparison to go on.
    static constexpr int kMostEdits = 48;

    // Appends the pair's marks to `marks`. `prefix` and `suffix`: how far
    // the lines agree from their beginnings and from their ends, without
    // overlapping. Throws std::bad_alloc as PairMarks::append does.
    void find(std::string_view first, std::string_view second, std::size_t prefix, std::size_t suffix,
              PairMarks& marks) {
        const std::size_t firstBetween = first.size() - prefix - suffix;
        const std::size_t secondBetween = second.size() - prefix - suffix;
        // One character against one, or nothing against something, is as
        // fine as it gets: the one stretch.
        if (firstBetween + secondBetween <= 2 || firstBetween == 0 || secondBetween == 0) {
            marks.append(prefix, suffix);
            return;
        }
        findFinely(first, second, prefix, suffix, marks);
    }

private:
    void findFinely(std::string_view first, std::string_view second, std::size_t prefix, std::size_t suffix,
                    PairMarks& marks);

    // What lies between the agreeing ends of one line, a character at a
    // time: its codes, and where each begins (one more: the end).
    struct Side {
        std::vector<char32_t> codes;
        std::vector<std::size_t> starts;
    };

    static void decode(std::string_view line, std::size_t from, std::size_t to, bool utf8, Side& side);
    // The shortest script of edits from first_ to second_, as runs of
    // characters taken away and added between agreeing ones; false when it
    // takes more than kMostEdits.
    bool compare();
    // Joins stretches that only a little agreeing text parts.
    void joinNearOnes();

    Side first_;
    Side second_;
    // For each number of edits and each diagonal, how far along the first
    // line the edits reach; kept to trace them back.
    std::vector<int> frontiers_;
    std::vector<PairStretch> found_;  // in characters, then in bytes
};

}  // namespace toolkit
