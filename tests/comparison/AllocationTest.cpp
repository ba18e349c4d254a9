// What a run allocates does not grow with its lines: no allocation per line,
// whether the lines are equal or differ. Every allocation of the process is
// counted, so this test has a program of its own: those of new, and the
// program's own calls of malloc and realloc (linked with --wrap), through
// which long lines grow.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "comparison/CompareFiles.h"
#include "support/ScriptedFiles.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_realloc(void* memory, std::size_t size);
void* __wrap_malloc(std::size_t size) {
    ++allocations;
    return __real_malloc(size);
}
void* __wrap_realloc(void* memory, std::size_t size) {
    ++allocations;
    return __real_realloc(memory, size);
}
}

void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size ? size : 1)) return memory;  // counted there
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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
    const std::size_t before = allocations;
    comparison::compareFiles(firstReader, secondReader, "first", "second", {pane, pane, text, text, pane});
    const std::size_t made = allocations - before;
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
