#include "AgreeingEnds.h"

#include <algorithm>
#include <bit>

#include "ByteLanes.h"

namespace comparison {

namespace {

using Bytes = const unsigned char*;

#if defined(__SSE2__)
// The lanes of the sixteen bytes at a and b that agree.
std::uint32_t sameLanes(Bytes a, Bytes b) {
    return lanes::mask(_mm_cmpeq_epi8(lanes::sixteenAt(a), lanes::sixteenAt(b)));
}
#endif

// How many of the n bytes at a and b agree from the first on.
std::size_t agreeingForward(Bytes a, Bytes b, std::size_t n) noexcept {
    std::size_t at = 0;
#if defined(__SSE2__)
    // A long line's 64 bytes a round, as memcmp goes.
    for (; n - at >= 64; at += 64) {
        const __m128i same =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(lanes::sixteenAt(a + at), lanes::sixteenAt(b + at)),
                                        _mm_cmpeq_epi8(lanes::sixteenAt(a + at + 16), lanes::sixteenAt(b + at + 16))),
                          _mm_and_si128(_mm_cmpeq_epi8(lanes::sixteenAt(a + at + 32), lanes::sixteenAt(b + at + 32)),
                                        _mm_cmpeq_epi8(lanes::sixteenAt(a + at + 48), lanes::sixteenAt(b + at + 48))));
        if (lanes::mask(same) != 0xFFFFu) break;
    }
    for (; n - at >= 16; at += 16)
        if (const std::uint32_t same = sameLanes(a + at, b + at); same != 0xFFFFu)
            return at + static_cast<std::size_t>(std::countr_one(same));
#endif
    while (at < n && a[at] == b[at]) ++at;
    return at;
}

// How many of the n bytes before aEnd and bEnd agree from the last back.
std::size_t agreeingBackward(Bytes aEnd, Bytes bEnd, std::size_t n) noexcept {
    std::size_t at = 0;  // bytes agreeing so far
#if defined(__SSE2__)
    for (; n - at >= 16; at += 16)
        if (const std::uint32_t same = sameLanes(aEnd - at - 16, bEnd - at - 16); same != 0xFFFFu)
            return at + static_cast<std::size_t>(std::countl_one(same << 16));
#endif
    while (at < n && aEnd[-1 - static_cast<std::ptrdiff_t>(at)] == bEnd[-1 - static_cast<std::ptrdiff_t>(at)]) ++at;
    return at;
}

}  // namespace

AgreeingEnds agreeingEnds(std::string_view first, std::string_view second, std::size_t agreeing) noexcept {
    const std::size_t shorter = std::min(first.size(), second.size());
    const auto a = reinterpret_cast<Bytes>(first.data());
    const auto b = reinterpret_cast<Bytes>(second.data());
    agreeing = std::min(agreeing, shorter);
    AgreeingEnds ends;
    ends.prefix = agreeing + agreeingForward(a + agreeing, b + agreeing, shorter - agreeing);
    ends.suffix = agreeingBackward(a + first.size(), b + second.size(), shorter - ends.prefix);
    return ends;
}

}  // namespace comparison
