#pragma once
// Copies the short pieces that lines are read in without calling the C
// library: measured under Wine, msvcrt's memcpy costs more for a piece of a
// hundred bytes than the copy itself, several times what glibc's costs.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace memory {

// A long copy, out of line: where a caller's piece is known to be short,
// the compiler then does not warn of this path's bounds. The C library
// makes a long copy a string move, which some processors (measured on one
// of AMD's) make five times as slow where the target lies 1 to 31 bytes
// past the source within a page, as a line's bytes may lie against the
// read-ahead's they come from: such a copy goes in moves of 64 bytes, as
// fast wherever they lie.
[[gnu::noinline]] inline void copyLongBytes(char* to, const char* from, std::size_t size) noexcept {
    constexpr std::size_t kMove = 64;
    constexpr std::uintptr_t kPage = 4096, kSlowPast = 32;
    const std::uintptr_t past = (reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from)) % kPage;
    if (past == 0 || past >= kSlowPast || size < kMove) {
        std::memcpy(to, from, size);
        return;
    }
    for (std::size_t at = 0; at + kMove < size; at += kMove) __builtin_memcpy(to + at, from + at, kMove);
    __builtin_memcpy(to + size - kMove, from + size - kMove, kMove);  // the last, overlapping the one before
}

// memcpy(to, from, size), for ranges that do not overlap. Up to 128 bytes
// in moves of 16, 8, 4 and 1 bytes that the compiler makes in place, the
// last one overlapping the one before; longer copies go to memcpy.
inline void copyBytes(char* to, const char* from, std::size_t size) noexcept {
    constexpr std::size_t kMostInPlace = 128;
    if (size > kMostInPlace) {
        copyLongBytes(to, from, size);
    } else if (size >= 16) {
        for (std::size_t at = 0; at + 16 < size; at += 16) __builtin_memcpy(to + at, from + at, 16);
        __builtin_memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        __builtin_memcpy(to, from, 4);
        __builtin_memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

}  // namespace memory
