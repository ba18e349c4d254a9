#include "AgreeingBytes.h"

#include <algorithm>
#include <bit>

#include "ByteLanes.h"
#include "TextLineReader.h"

namespace comparison {

namespace {

#if defined(__SSE2__)
using lanes::mask;
using lanes::maskOf;
using lanes::sixteenAt;
#endif

#if defined(__SSE2__)
// The first part of agreeingLength, 64 bytes at a time: answers how many
// bytes of a and b, a multiple of 64, agree and hold no 26, and adds their
// carriage returns to `carriageReturns`.
std::uint32_t agreeingRounds(const unsigned char* a, const unsigned char* b, std::uint32_t size,
                             std::uint64_t& carriageReturns) {
    const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    std::uint32_t done = 0;
    // The carriage returns are counted in byte lanes, at most four a lane a
    // round: the lanes are summed every 63 rounds, and at the end.
    __m128i counts = _mm_setzero_si128();
    std::uint32_t rounds = 0;
    const auto sumCounts = [&] {
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        carriageReturns += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
                           static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        counts = _mm_setzero_si128();
        rounds = 0;
    };
    for (; size - done >= 64; done += 64) {
        const unsigned char* const x = a + done;
        const unsigned char* const y = b + done;
        const __m128i a0 = sixteenAt(x), a1 = sixteenAt(x + 16), a2 = sixteenAt(x + 32), a3 = sixteenAt(x + 48);
        const __m128i same =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a0, sixteenAt(y)), _mm_cmpeq_epi8(a1, sixteenAt(y + 16))),
                          _mm_and_si128(_mm_cmpeq_epi8(a2, sixteenAt(y + 32)), _mm_cmpeq_epi8(a3, sixteenAt(y + 48))));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a0, endOfText), _mm_cmpeq_epi8(a1, endOfText)),
                                          _mm_or_si128(_mm_cmpeq_epi8(a2, endOfText), _mm_cmpeq_epi8(a3, endOfText)));
        if (mask(_mm_andnot_si128(ends, same)) != 0xFFFFu) break;  // the stop is in these 64 bytes
        const __m128i r0 = _mm_cmpeq_epi8(a0, carriageReturn), r1 = _mm_cmpeq_epi8(a1, carriageReturn);
        const __m128i r2 = _mm_cmpeq_epi8(a2, carriageReturn), r3 = _mm_cmpeq_epi8(a3, carriageReturn);
        counts = _mm_sub_epi8(counts, _mm_add_epi8(_mm_add_epi8(r0, r1), _mm_add_epi8(r2, r3)));
        if (++rounds == 63) sumCounts();
    }
    sumCounts();
    return done;
}
#endif

// agreeingLength over stretches that lie in one piece each; a[0, roomA)
// and b[0, roomB) may be read.
std::uint32_t agreeingLength(const unsigned char* a, [[maybe_unused]] std::uint32_t roomA, const unsigned char* b,
                             [[maybe_unused]] std::uint32_t roomB, std::uint32_t size, std::uint64_t& carriageReturns) {
    std::uint32_t done = 0;
#if defined(__SSE2__)
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    done = agreeingRounds(a, b, size, carriageReturns);
    // Sixteen at a time; the last few too where sixteen may be read, the
    // bits past the end cleared.
    for (; done < size && roomA - done >= 16 && roomB - done >= 16; done += 16) {
        const __m128i mine = sixteenAt(a + done);
        const std::uint32_t valid = size - done >= 16 ? 0xFFFFu : (1u << (size - done)) - 1;
        const std::uint32_t stops =
            ((mask(_mm_cmpeq_epi8(mine, sixteenAt(b + done))) ^ 0xFFFFu) | mask(_mm_cmpeq_epi8(mine, endOfText))) &
            valid;
        const std::uint32_t returns = maskOf(mine, kCarriageReturn) & valid;
        if (stops) {
            const std::uint32_t stop = static_cast<std::uint32_t>(std::countr_zero(stops));
            carriageReturns += bitsSet(returns & ((1u << stop) - 1));
            return done + stop;
        }
        carriageReturns += bitsSet(returns);
    }
    if (done >= size) return size;
#endif
    for (; done < size; ++done) {
        if (a[done] != b[done] || a[done] == kEndOfText) break;
        if (a[done] == kCarriageReturn) ++carriageReturns;
    }
    return done;
}

// Where bytes[at] lies, how many bytes of its piece follow from there, and
// how many may be read.
const unsigned char* pieceAt(const SplitBytes& bytes, std::uint32_t at, std::uint32_t& rest, std::uint32_t& room) {
    if (at < bytes.headSize) {
        rest = bytes.headSize - at;
        room = rest + SplitBytes::kHeadScanRoom;
        return bytes.head + at;
    }
    rest = room = bytes.size() - at;
    return bytes.ahead + (at - bytes.headSize);
}

// The index of the last carriage return in bytes[0, size), or
// kNoCarriageReturn; looks back from the end, sixteen bytes at a time.
std::uint32_t lastCarriageReturnIn(const unsigned char* bytes, std::uint32_t size) noexcept {
#if defined(__SSE2__)
    for (; size >= 16; size -= 16)
        if (const std::uint32_t found = maskOf(sixteenAt(bytes + size - 16), kCarriageReturn))
            return size - 16 + 31 - static_cast<std::uint32_t>(std::countl_zero(found));
#endif
    while (size > 0)
        if (bytes[--size] == kCarriageReturn) return size;
    return kNoCarriageReturn;
}

}  // namespace

std::uint32_t lastCarriageReturn(const SplitBytes& bytes, std::uint32_t end) noexcept {
    if (end > bytes.headSize) {
        const std::uint32_t found = lastCarriageReturnIn(bytes.ahead, end - bytes.headSize);
        if (found != kNoCarriageReturn) return bytes.headSize + found;
        end = bytes.headSize;
    }
    return lastCarriageReturnIn(bytes.head, end);
}

std::uint32_t agreeingLength(const SplitBytes& a, const SplitBytes& b, std::uint32_t limit,
                             std::uint64_t& carriageReturns) {
    std::uint32_t at = 0;
    carriageReturns = 0;
    while (at < limit) {
        std::uint32_t restA = 0, restB = 0, roomA = 0, roomB = 0;
        const unsigned char* fromA = pieceAt(a, at, restA, roomA);
        const unsigned char* fromB = pieceAt(b, at, restB, roomB);
        const std::uint32_t size = std::min({restA, restB, limit - at});
        const std::uint32_t agreed = agreeingLength(fromA, roomA, fromB, roomB, size, carriageReturns);
        at += agreed;
        if (agreed < size) break;
    }
    return at;
}

}  // namespace comparison
