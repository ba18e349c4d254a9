#pragma once
// The program that links FailingAllocations.cpp has an operator new of its
// own, which fails on request: for tests of what a failed allocation leaves.

namespace failing_allocations {

// From now on, the n-th allocation throws std::bad_alloc (n > 0); 0 lets
// every allocation through again.
void failAfter(int n) noexcept;

}  // namespace failing_allocations
