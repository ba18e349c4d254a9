#pragma once
// Asks the system for the pages of a room that is about to be filled, in
// one go instead of a fault at every page. Advice only, where the system
// takes it (Linux); elsewhere it does nothing.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace memory {

inline void prefault([[maybe_unused]] const void* room, [[maybe_unused]] std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(room) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(room) + size) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

// How far ahead of what is filled the pages of a growing room are asked for.
inline constexpr std::size_t kPrefaultAhead = std::size_t{1} << 18;

// How far the pages of a room of `capacity` bytes filled up to `end` are
// asked for: a stretch beyond, or to its end.
inline std::size_t aheadOf(std::size_t end, std::size_t capacity) noexcept {
    return capacity - end > kPrefaultAhead ? end + kPrefaultAhead : capacity;
}

// Asks for the pages of `room` (of `capacity` bytes, of which those before
// `prefaulted` were asked for already) up to a stretch beyond `end`, and
// returns how many are asked for now. Room that is never filled past a
// stretch is never taken from the system.
inline std::size_t prefaultAhead(char* room, std::size_t capacity, std::size_t prefaulted, std::size_t end) noexcept {
    const std::size_t until = aheadOf(end, capacity);
    if (until <= prefaulted) return prefaulted;
    prefault(room + prefaulted, until - prefaulted);
    return until;
}

}  // namespace memory
