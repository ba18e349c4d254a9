#include "AgreeingBytes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "TextLineReader.h"

namespace comparison {

namespace {

#if defined(__SSE2__)
__m128i sixteenAt(const unsigned char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
std::uint32_t mask(__m128i found) { return static_cast<std::uint32_t>(_mm_movemask_epi8(found)); }
#endif

// agreeingLength over two stretches that lie in one piece each.
std::size_t agreeingLength(const unsigned char* a, const unsigned char* b, std::size_t size,
                           std::uint64_t& carriageReturns) {
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    // Sixty-four bytes a round, the carriage returns counted in byte lanes:
    // at most four a lane a round, so 63 rounds fit before the lanes are
    // summed.
    while (size - at >= 64) {
        const std::size_t rounds = std::min<std::size_t>((size - at) / 64, 63);
        __m128i counts = _mm_setzero_si128();
        std::size_t round = 0;
        for (; round < rounds; ++round, at += 64) {
            const __m128i a0 = sixteenAt(a + at), a1 = sixteenAt(a + at + 16);
            const __m128i a2 = sixteenAt(a + at + 32), a3 = sixteenAt(a + at + 48);
            const __m128i same = _mm_and_si128(
                _mm_and_si128(_mm_cmpeq_epi8(a0, sixteenAt(b + at)), _mm_cmpeq_epi8(a1, sixteenAt(b + at + 16))),
                _mm_and_si128(_mm_cmpeq_epi8(a2, sixteenAt(b + at + 32)), _mm_cmpeq_epi8(a3, sixteenAt(b + at + 48))));
            const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a0, endOfText), _mm_cmpeq_epi8(a1, endOfText)),
                                              _mm_or_si128(_mm_cmpeq_epi8(a2, endOfText), _mm_cmpeq_epi8(a3, endOfText)));
            if (mask(_mm_andnot_si128(ends, same)) != 0xFFFFu) break;
            counts = _mm_sub_epi8(counts, _mm_add_epi8(_mm_add_epi8(_mm_cmpeq_epi8(a0, carriageReturn),
                                                                    _mm_cmpeq_epi8(a1, carriageReturn)),
                                                       _mm_add_epi8(_mm_cmpeq_epi8(a2, carriageReturn),
                                                                    _mm_cmpeq_epi8(a3, carriageReturn))));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        carriageReturns += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
                           static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        if (round < rounds) break;  // the stop lies in the next 64 bytes
    }
    while (size - at >= 16) {
        const __m128i mine = sixteenAt(a + at);
        const std::uint32_t stops =
            (mask(_mm_cmpeq_epi8(mine, sixteenAt(b + at))) ^ 0xFFFFu) | mask(_mm_cmpeq_epi8(mine, endOfText));
        std::uint32_t ends = mask(_mm_cmpeq_epi8(mine, carriageReturn));
        if (stops) {
            const std::uint32_t stop = static_cast<std::uint32_t>(std::countr_zero(stops));
            carriageReturns += bitsSet(ends & ((1u << stop) - 1));
            return at + stop;
        }
        carriageReturns += bitsSet(ends);
        at += 16;
    }
#endif
    for (; at < size; ++at) {
        if (a[at] != b[at] || a[at] == kEndOfText) return at;
        if (a[at] == kCarriageReturn) ++carriageReturns;
    }
    return size;
}

// Whether piece[from, from + size) holds a carriage return, of a piece of
// `room` bytes, all of which may be read. Windows of a few dozen bytes are
// the usual case: they take one or two loads, overlapping where the window
// is not a multiple of 16.
bool carriageReturnIn(const unsigned char* piece, std::uint32_t room, std::uint32_t from, std::uint32_t size) {
#if defined(__SSE2__)
    if (room >= 16) {
        const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
        if (size < 16) {
            // Sixteen bytes of the piece that hold the window.
            const std::uint32_t start = std::min(from, room - 16);
            const std::uint32_t found = mask(_mm_cmpeq_epi8(sixteenAt(piece + start), carriageReturn)) >> (from - start);
            return (found & ((1u << size) - 1)) != 0;
        }
        const unsigned char* bytes = piece + from;
        std::uint32_t at = 0;
        for (; size - at > 16; at += 16)
            if (mask(_mm_cmpeq_epi8(sixteenAt(bytes + at), carriageReturn))) return true;
        return mask(_mm_cmpeq_epi8(sixteenAt(bytes + size - 16), carriageReturn)) != 0;
    }
#endif
    for (std::uint32_t at = from; at < from + size; ++at)
        if (piece[at] == kCarriageReturn) return true;
    return false;
}

// Where bytes[at] lies, and how many bytes of its piece follow from there.
const unsigned char* pieceAt(const SplitBytes& bytes, std::uint32_t at, std::uint32_t& rest) {
    if (at < bytes.headSize) {
        rest = bytes.headSize - at;
        return bytes.head + at;
    }
    rest = bytes.size() - at;
    return bytes.ahead + (at - bytes.headSize);
}

}  // namespace

std::uint32_t agreeingLength(const SplitBytes& a, const SplitBytes& b, std::uint32_t limit,
                             std::uint64_t& carriageReturns) {
    std::uint32_t at = 0;
    while (at < limit) {
        std::uint32_t restA = 0, restB = 0;
        const unsigned char* fromA = pieceAt(a, at, restA);
        const unsigned char* fromB = pieceAt(b, at, restB);
        const std::uint32_t size = std::min({restA, restB, limit - at});
        const auto agreed = static_cast<std::uint32_t>(agreeingLength(fromA, fromB, size, carriageReturns));
        at += agreed;
        if (agreed < size) break;
    }
    return at;
}

std::uint32_t lastCarriageReturn(const SplitBytes& bytes, std::uint32_t end) {
    while (end > 0) {
        // The piece that bytes[end - 1] lies in, from its start to end.
        const bool inAhead = end > bytes.headSize;
        const std::uint32_t start = inAhead ? bytes.headSize : 0;
        const unsigned char* piece = inAhead ? bytes.ahead : bytes.head;
        std::uint32_t at = end - start;
#if defined(__SSE2__)
        const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
        for (; at >= 16; at -= 16) {
            if (const std::uint32_t found = mask(_mm_cmpeq_epi8(sixteenAt(piece + at - 16), carriageReturn)))
                return start + at - 16 + 31 - static_cast<std::uint32_t>(std::countl_zero(found));
        }
#endif
        while (at > 0) {
            --at;
            if (piece[at] == kCarriageReturn) return start + at;
        }
        end = start;
    }
    return kNone;
}

bool holdsCarriageReturn(const SplitBytes& bytes, std::uint32_t from, std::uint32_t end) {
    if (from < bytes.headSize) {
        const std::uint32_t size = std::min(bytes.headSize, end) - from;
        if (carriageReturnIn(bytes.head, bytes.headSize, from, size)) return true;
        from += size;
    }
    return from < end && carriageReturnIn(bytes.ahead, bytes.aheadSize, from - bytes.headSize, end - from);
}

}  // namespace comparison
