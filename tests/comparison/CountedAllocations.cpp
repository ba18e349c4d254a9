// The process's allocation functions, counting. In a file of their own, so
// that the compiler never inlines them into a test's code, where it would
// take the free of our delete for a mismatch with the new it sees.

#include "CountedAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

std::size_t counted::allocationsSoFar() { return allocations; }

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
