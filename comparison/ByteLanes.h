#pragma once
// Sixteen bytes at a time, where the build has SSE2: a load that needs no
// alignment, and the mask of the lanes that hold a given byte.

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace comparison::lanes {

inline __m128i sixteenAt(const unsigned char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Bit i set where lane i of a comparison's result is set.
inline std::uint32_t mask(__m128i lanes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes)); }

inline std::uint32_t maskOf(__m128i bytes, unsigned char value) {
    return mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value))));
}

}  // namespace comparison::lanes
#endif
