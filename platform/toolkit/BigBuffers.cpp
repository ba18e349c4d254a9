/*
 * Gets and frees raw memory for large buffers, asking Linux to back blocks of 2 MiB or more with
 * huge pages.
 */
#include "BigBuffers.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace toolkit {

void* allocateBigBuffer(std::size_t bytes) {
#if defined(__linux__)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes >= kHugePage) {
        // Rounds up to whole huge pages, since aligned_alloc wants a multiple of the alignment: 3
        // MiB becomes 4 MiB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* buffer = std::aligned_alloc(kHugePage, rounded)) {
            ::madvise(buffer, rounded, MADV_HUGEPAGE);  // advice only: may be declined
            return buffer;
        }
        throw std::bad_alloc();
    }
#endif
    if (void* buffer = std::malloc(bytes ? bytes : 1)) return buffer;
    throw std::bad_alloc();
}

void freeBigBuffer(void* buffer) noexcept { std::free(buffer); }

}  // namespace toolkit
