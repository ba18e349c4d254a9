// What finding and keeping marks allocates: nothing per pair of lines, the
// working memory kept from pair to pair; and a store whose allocation fails
// keeps the marks it had.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "platform/toolkit/text/MarkFinder.h"

namespace {

using toolkit::MarkFinder;
using toolkit::PairMarks;
using toolkit::Stretch;

struct Pair {
    std::string first, second;
    std::size_t prefix, suffix;
};

// Pairs that differ in one character, and pairs compared character by
// character into several stretches, in turn.
std::vector<Pair> pairs(std::size_t count) {
    std::vector<Pair> made;
    made.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 2) made.push_back({"the quick brown fox", "the quack brown fix", 6, 1});
        else made.push_back({"abcXdef", "abcYdef", 3, 3});
    }
    return made;
}

unsigned long long allocationsOfFinding(const std::vector<Pair>& all) {
    MarkFinder finder;
    PairMarks marks;
    const unsigned long long before = failing_allocations::allocationsMade();
    for (const Pair& pair : all) finder.find(pair.first, pair.second, pair.prefix, pair.suffix, marks);
    return failing_allocations::allocationsMade() - before;
}

}  // namespace

TEST(MarkAllocations, DoNotGrowWithThePairs) {
    const std::vector<Pair> few = pairs(1'000);
    const std::vector<Pair> many = pairs(100'000);
    const unsigned long long forFew = allocationsOfFinding(few);
    const unsigned long long forMany = allocationsOfFinding(many);
    // The records and their starts grow by doubling: a few dozen allocations
    // for a hundred times the pairs, never one a pair.
    EXPECT_LT(forMany, forFew + 40) << forFew << " allocations for 1,000 pairs, " << forMany << " for 100,000";
}

TEST(MarkAllocations, AStoreWhoseAllocationFailsKeepsItsMarks) {
    MarkFinder finder;
    PairMarks marks;
    for (const Pair& pair : pairs(200)) finder.find(pair.first, pair.second, pair.prefix, pair.suffix, marks);
    std::vector<Stretch> before, after;
    marks.stretches(199, false, 19, before);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        failing_allocations::failAfter(n);
        try {
            finder.find("the quick brown fox", "the quack brown fix", 6, 1, marks);
            failing_allocations::failAfter(0);
            break;
        } catch (const std::bad_alloc&) {
            failing_allocations::failAfter(0);
            ASSERT_EQ(marks.size(), 200u);
            marks.stretches(199, false, 19, after);
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(marks.size(), 201u);
}
