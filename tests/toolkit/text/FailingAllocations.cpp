// In a file of its own, so that the compiler sees new and delete only as
// calls, not as malloc and free to be matched up.

#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {
int allocationsBeforeFailure = 0;  // > 0: armed; the allocation that brings it to 0 fails
unsigned long long allocations = 0;
}  // namespace

void failing_allocations::failAfter(int n) noexcept { allocationsBeforeFailure = n; }

unsigned long long failing_allocations::allocationsMade() noexcept { return allocations; }

void* operator new(std::size_t size) {
    ++allocations;
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
