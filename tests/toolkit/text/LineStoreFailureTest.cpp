// A store whose allocation fails keeps its lines as they were: each
// operation is run with its n-th allocation failing, for n = 1, 2, ... until
// it succeeds.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "platform/toolkit/text/LineStore.h"

namespace {

using toolkit::LineStore;

struct Seen {
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    std::size_t longest = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        out << seen.lines.size() << " lines, " << seen.bytes << " bytes, the longest " << seen.longest << ':';
        for (std::size_t i = 0; i < seen.lines.size() && i < 8; ++i) out << " \"" << seen.lines[i].substr(0, 20) << '"';
        return out;
    }
};

Seen seen(const LineStore& store) {
    Seen result{{}, store.byteSize(), store.longestLine()};
    for (std::size_t i = 0; i < store.size(); ++i) result.lines.emplace_back(store[i]);
    return result;
}

LineStore storeOf(std::initializer_list<const char*> lines) {
    LineStore store;
    for (const char* line : lines) store.append(line);
    return store;
}

// Large enough to be taken over in whole, not copied line by line.
LineStore bigStore(char fill) {
    LineStore store;
    for (int i = 0; i < 1000; ++i) store.append(std::string(100, fill) + std::to_string(i));
    return store;
}

const std::string& longLine() {
    static const std::string line(std::size_t{1} << 20, 'L');  // long enough to keep its own buffer
    return line;
}

LineStore withLongLine(bool alone) {
    LineStore store;
    if (!alone) store.append("before");
    memory::LineBytes bytes(longLine());
    store.appendTaken(std::move(bytes));
    return store;
}

// Two buffers, and no room for a third.
LineStore joinedFromABigStore() {
    LineStore store = storeOf({"first"});
    store.append(bigStore('a'));
    return store;
}

using Operation = std::function<void(LineStore&)>;

struct Case {
    const char* name;
    std::function<LineStore()> make;
    // The operation, with what it is given made before any allocation fails.
    std::function<Operation()> prepare;
};

// Runs the case with its n-th allocation failing, for n = 1, 2, ... until it
// succeeds; after each failure the store must be as it was and go on.
void checkEveryFailure(const Case& c) {
    int failures = 0;
    bool succeeded = false;
    for (int n = 1; n < 1000 && !succeeded; ++n) {
        LineStore store = c.make();
        const Operation operation = c.prepare();
        const Seen before = seen(store);
        bool threw = false;
        failing_allocations::failAfter(n);
        try {
            operation(store);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failing_allocations::failAfter(0);
        succeeded = !threw;
        if (succeeded) break;
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(n) + " failed");
        ASSERT_EQ(seen(store), before);
        // And the store goes on from there: its bytes and offsets are in step.
        store.append("after");
        ASSERT_EQ(store.size(), before.lines.size() + 1);
        EXPECT_EQ(store[store.size() - 1], "after");
        EXPECT_EQ(store.byteSize(), before.bytes + 5);
        if (!before.lines.empty()) {
            EXPECT_EQ(store[store.size() - 2], before.lines.back());
        }
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(failures, 0) << "the operation allocates nothing that can fail";
}

TEST(LineStoreFailure, AFailedAllocationLeavesTheLinesAsTheyWere) {
    using Lines = std::vector<std::string>;
    const Case cases[] = {
        {"replace one line by three",
         [] {
             return storeOf({"a", "bb", "ccc"});
         },
         [] {
             return [lines = Lines{"B1", "a line longer than the room there is", "B3"}](LineStore& s) {
                 s.replace(1, 1, lines);
             };
         }},
        {"replace across buffers", joinedFromABigStore,
         [] { return [lines = Lines{"joined"}](LineStore& s) { s.replace(0, 2, lines); }; }},
        {"replace a long line that is alone", [] { return withLongLine(true); },
         [] { return [lines = Lines{"short now"}](LineStore& s) { s.replace(0, 1, lines); }; }},
        {"replace in an empty store", [] { return LineStore{}; },
         [] { return [lines = Lines{"new"}](LineStore& s) { s.replace(0, 0, lines); }; }},
        {"append a line", [] { return storeOf({"a"}); },
         [] { return [line = std::string(100, 'x')](LineStore& s) { s.append(line); }; }},
        {"append a line after a long one", [] { return withLongLine(false); },
         [] { return [](LineStore& s) { s.append("x"); }; }},
        {"reserve after a long line", [] { return withLongLine(false); },
         [] { return [](LineStore& s) { s.reserve(100, 4); }; }},
        {"append a long line", [] { return storeOf({"a"}); },
         [] {
             return [line = memory::LineBytes(longLine())](LineStore& s) mutable { s.appendTaken(std::move(line)); };
         }},
        {"append a copy of a store", [] { return storeOf({"a"}); },
         [] {
             return [lines = storeOf({"one", "two", "a third line, longer than the others"})](LineStore& s) {
                 s.append(lines);
             };
         }},
        {"take over a large store", joinedFromABigStore,
         [] { return [lines = bigStore('c')](LineStore& s) mutable { s.append(std::move(lines)); }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            checkEveryFailure(c);
        } catch (const std::exception& error) {  // a store out of step, read
            ADD_FAILURE() << "threw " << error.what();
        }
    }
}

}  // namespace
