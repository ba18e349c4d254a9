#pragma once
// The program that links FailingAllocations.cpp has an operator new of its
// own, which fails on request: for tests of what a failed allocation leaves,
// and which counts them: for tests that they do not grow with the lines.

namespace failing_allocations {

// From now on, the n-th allocation throws std::bad_alloc (n > 0); 0 lets
// every allocation through again.
void failAfter(int n) noexcept;
// How many allocations were made since the program started.
unsigned long long allocationsMade() noexcept;

}  // namespace failing_allocations
