#pragma once
// An allocator for buffers that may grow to many megabytes, such as the
// bytes of a pane with a million lines. Where the system offers huge pages
// for the asking, big buffers ask for them: filling 100 MB then costs a few
// dozen page faults instead of some twenty-five thousand.

#include <cstddef>
#include <new>

namespace toolkit {

void* allocateBigBuffer(std::size_t bytes);  // raises std::bad_alloc
void freeBigBuffer(void* buffer) noexcept;

template <class T>
struct BigBufferAllocator {
    using value_type = T;

    BigBufferAllocator() = default;
    template <class U>
    BigBufferAllocator(const BigBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(allocateBigBuffer(count * sizeof(T))); }
    void deallocate(T* buffer, std::size_t) noexcept { freeBigBuffer(buffer); }

    friend bool operator==(const BigBufferAllocator&, const BigBufferAllocator&) { return true; }
};

}  // namespace toolkit
