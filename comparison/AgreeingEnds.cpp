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

// How many of the n bytes at a and b agree from the first on; `before`
// bytes before a and b may be read too.
std::size_t agreeingForward(Bytes a, Bytes b, std::size_t n, [[maybe_unused]] std::size_t before) noexcept {
    std::size_t at = 0;
#if defined(__SSE2__)
    // Where a line differs is most often near: sixteen bytes a step at
    // first, then a long line's 64 bytes a round, as memcmp goes.
    for (int step = 0; step < 2 && n - at >= 16; ++step, at += 16)
        if (const std::uint32_t same = sameLanes(a + at, b + at); same != 0xFFFFu)
            return at + static_cast<std::size_t>(std::countr_one(same));
    for (; n - at >= 64; at += 64) {
        const std::uint32_t same = sameLanes(a + at, b + at) | sameLanes(a + at + 16, b + at + 16) << 16;
        const std::uint32_t later = sameLanes(a + at + 32, b + at + 32) | sameLanes(a + at + 48, b + at + 48) << 16;
        if ((same & later) != 0xFFFFFFFFu) {
            if (same != 0xFFFFFFFFu) return at + static_cast<std::size_t>(std::countr_one(same));
            return at + 32 + static_cast<std::size_t>(std::countr_one(later));
        }
    }
    for (; n - at >= 16; at += 16)
        if (const std::uint32_t same = sameLanes(a + at, b + at); same != 0xFFFFu)
            return at + static_cast<std::size_t>(std::countr_one(same));
    // The last few: the sixteen bytes that end with them, where there are.
    if (const std::size_t left = n - at; left > 0 && at + before >= 16 - left) {
        const std::uint32_t same = sameLanes(a + at + left - 16, b + at + left - 16) >> (16 - left);
        return at + std::min(left, static_cast<std::size_t>(std::countr_one(same)));
    }
#endif
    while (at < n && a[at] == b[at]) ++at;
    return at;
}

// How many of the n bytes before aEnd and bEnd agree from the last back;
// `before` bytes before those n may be read too.
std::size_t agreeingBackward(Bytes aEnd, Bytes bEnd, std::size_t n, [[maybe_unused]] std::size_t before) noexcept {
    std::size_t at = 0;  // bytes agreeing so far
#if defined(__SSE2__)
    for (; n - at >= 16; at += 16)
        if (const std::uint32_t same = sameLanes(aEnd - at - 16, bEnd - at - 16); same != 0xFFFFu)
            return at + static_cast<std::size_t>(std::countl_one(same << 16));
    // The first few: the sixteen bytes that begin with them, where there are.
    if (const std::size_t left = n - at; left > 0 && left + before >= 16) {
        const std::uint32_t same = sameLanes(aEnd - at - 16, bEnd - at - 16) << 16;
        return at + std::min(left, static_cast<std::size_t>(std::countl_one(same)));
    }
#endif
    while (at < n && aEnd[-1 - static_cast<std::ptrdiff_t>(at)] == bEnd[-1 - static_cast<std::ptrdiff_t>(at)]) ++at;
    return at;
}

#if defined(__SSE2__)
// Lines of the same length, from 16 to 128 bytes, as one block of a
// reader holds them: the lanes that differ, sixteen at a time into one mask
// of 128 bits (in words of 32, which the 32-bit build shifts as fast), give
// both ends at once, without a branch a step.
// The first `agreeing` bytes are known to agree.
AgreeingEnds agreeingEndsOfShortLines(Bytes a, Bytes b, std::size_t n, std::size_t agreeing) noexcept {
    std::uint32_t differs[4] = {0, 0, 0, 0};  // bit i of word w: byte 32 * w + i differs
    std::size_t at = agreeing / 16 * 16;
    for (; n - at >= 16; at += 16) differs[at / 32] |= (sameLanes(a + at, b + at) ^ 0xFFFFu) << (at % 32);
    if (at < n)  // the last few, in the sixteen bytes that end the lines; at is a multiple of 16
        differs[at / 32] |= ((sameLanes(a + n - 16, b + n - 16) ^ 0xFFFFu) >> (16 - (n - at))) << (at % 32);
    std::size_t first = 0;
    while (first < 4 && differs[first] == 0) ++first;
    if (first == 4) return {n, 0};
    std::size_t last = 3;
    while (differs[last] == 0) --last;
    const std::size_t firstByte = 32 * first + static_cast<std::size_t>(std::countr_zero(differs[first]));
    const std::size_t lastByte = 32 * last + 31 - static_cast<std::size_t>(std::countl_zero(differs[last]));
    return {firstByte, n - 1 - lastByte};
}
#endif

}  // namespace

AgreeingEnds agreeingEnds(std::string_view first, std::string_view second, std::size_t agreeing) noexcept {
    const std::size_t shorter = std::min(first.size(), second.size());
    const auto a = reinterpret_cast<Bytes>(first.data());
    const auto b = reinterpret_cast<Bytes>(second.data());
#if defined(__SSE2__)
    if (first.size() == second.size() && shorter >= 16 && shorter <= 128)
        return agreeingEndsOfShortLines(a, b, shorter, std::min(agreeing, shorter));
#endif
    agreeing = std::min(agreeing, shorter);
    AgreeingEnds ends;
    ends.prefix = agreeing + agreeingForward(a + agreeing, b + agreeing, shorter - agreeing, agreeing);
    // Before the bytes looked at from the ends lies at least the prefix.
    ends.suffix = agreeingBackward(a + first.size(), b + second.size(), shorter - ends.prefix, ends.prefix);
    return ends;
}

}  // namespace comparison
