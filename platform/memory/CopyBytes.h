#pragma once
// Copies the short pieces that lines are read in without calling the C
// library: measured under Wine, msvcrt's memcpy costs more for a piece of a
// hundred bytes than the copy itself, several times what glibc's costs.

#include <cstddef>
#include <cstring>

namespace memory {

// A long copy, out of line: where a caller's piece is known to be short,
// the compiler then does not warn of this path's bounds.
[[gnu::noinline]] inline void copyLongBytes(char* to, const char* from, std::size_t size) noexcept {
    std::memcpy(to, from, size);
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
