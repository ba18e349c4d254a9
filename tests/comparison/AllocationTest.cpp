// What a run allocates does not grow with its lines: no allocation per line,
// whether the lines are equal or differ. Every allocation of the process is
// counted (CountedAllocations.h), so this test has a program of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CountedAllocations.h"
#include "comparison/CompareFiles.h"
#include "support/ScriptedFiles.h"

namespace {

struct CountingPane : comparison::LinePane {
    void clear() override {}
    void appendLine(std::string_view) override { ++lines; }
    std::size_t lines = 0;
};

struct IgnoringText : comparison::TextPlace {
    void setText(std::string_view) override {}
};

// The allocations of one run over `lines` pairs of the given lines.
std::size_t allocationsOfARun(const std::string& first, const std::string& second, std::uint64_t lines) {
    scripted::reset();
    scripted::addFile("first", {scripted::repeated(first + "\r\n", lines)});
    scripted::addFile("second", {scripted::repeated(second + "\r\n", lines)});
    CountingPane pane;
    IgnoringText text;
    comparison::TextLineReader firstReader, secondReader;
    const std::size_t before = counted::allocationsSoFar();
    comparison::compareFiles(firstReader, secondReader, "first", "second", {pane, pane, text, text, pane});
    const std::size_t made = counted::allocationsSoFar() - before;
    scripted::reset();
    return made;
}

}  // namespace

TEST(RunAllocations, DoNotGrowWithTheLines) {
    struct Case {
        const char* name;
        std::string first, second;
    };
    const Case cases[] = {
        {"short lines that differ", "a", "b"},
        {"empty lines against short ones", "", "x"},
        {"equal short lines", "abc", "abc"},
        {"lines longer than a block that differ at their end", std::string(300, 'l') + "1",
         std::string(300, 'l') + "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t few = allocationsOfARun(c.first, c.second, 1'000);
        const std::size_t many = allocationsOfARun(c.first, c.second, 100'000);
        // The difference list grows by doubling: a few dozen allocations for
        // a hundred times the lines, never one per line.
        EXPECT_LT(many, few + 40) << few << " allocations for 1,000 pairs, " << many << " for 100,000";
    }
}
