#pragma once
// Sixteen bytes at a time, where the build has SSE2: a load that needs no
// alignment, and the mask of the lanes that hold a given byte; and short
// stretches compared without a call.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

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

namespace comparison {

// Whether a[0, size) and b[0, size) hold the same bytes. Up to 128 bytes,
// the length of most lines, in place sixteen at a time, the last sixteen
// overlapping those before: measured under Wine, msvcrt's memcmp costs
// more for such a line than the compare itself.
inline bool sameBytes(const char* a, const char* b, std::size_t size) noexcept {
#if defined(__SSE2__)
    const auto sixteenSame = [&](std::size_t at) {
        const auto* x = reinterpret_cast<const unsigned char*>(a + at);
        const auto* y = reinterpret_cast<const unsigned char*>(b + at);
        return lanes::mask(_mm_cmpeq_epi8(lanes::sixteenAt(x), lanes::sixteenAt(y))) == 0xFFFFu;
    };
    if (size >= 16 && size <= 128) {
        for (std::size_t at = 0; at + 16 < size; at += 16)
            if (!sixteenSame(at)) return false;
        return sixteenSame(size - 16);
    }
#endif
    return std::memcmp(a, b, size) == 0;
}

}  // namespace comparison
