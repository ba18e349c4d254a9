#include "AgreeingBytes.h"

#include <algorithm>
#include <bit>

#include "ByteLanes.h"
#include "TextLineReader.h"

namespace comparison {

namespace {

#if defined(__SSE2__)
using lanes::mask;
using lanes::sixteenAt;
#endif

#if defined(__SSE2__)
// The first part of agreeingLength, 64 bytes at a time: answers how many
// bytes of a and b, a multiple of 64, agree and hold no 26, with their
// carriage returns put into `found` from byte `at` of the whole on.
std::uint32_t agreeingRounds(const unsigned char* a, const unsigned char* b, std::uint32_t size, std::uint32_t at,
                             CarriageReturns& found) {
    const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    std::uint32_t done = 0;
    // The carriage returns are counted in byte lanes as well, at most four
    // a lane a round: the lanes are summed every 63 rounds, and at the end.
    __m128i counts = _mm_setzero_si128();
    std::uint32_t rounds = 0;
    const auto sumCounts = [&] {
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        found.count += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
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
        const std::uint32_t low = mask(r0) | mask(r1) << 16;
        const std::uint32_t high = mask(r2) | mask(r3) << 16;
        if constexpr (CarriageReturns::kWordBits == 64) {
            found.put(at + done, static_cast<CarriageReturns::Word>(std::uint64_t{high} << 32 | low));
        } else {
            found.put(at + done, low);
            found.put(at + done + 32, high);
        }
        counts = _mm_sub_epi8(counts, _mm_add_epi8(_mm_add_epi8(r0, r1), _mm_add_epi8(r2, r3)));
        if (++rounds == 63) sumCounts();
    }
    sumCounts();
    return done;
}
#endif

// agreeingLength over stretches that lie in one piece each, the first of
// them at byte `at` of the whole; a[0, roomA) and b[0, roomB) may be read.
std::uint32_t agreeingLength(const unsigned char* a, [[maybe_unused]] std::uint32_t roomA, const unsigned char* b,
                             [[maybe_unused]] std::uint32_t roomB, std::uint32_t size, std::uint32_t at,
                             CarriageReturns& found) {
    std::uint32_t done = 0;
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    done = agreeingRounds(a, b, size, at, found);
    // Sixteen at a time; the last few too where sixteen may be read, the
    // bits past the end cleared.
    for (; done < size && roomA - done >= 16 && roomB - done >= 16; done += 16) {
        const __m128i mine = sixteenAt(a + done);
        const std::uint32_t valid = size - done >= 16 ? 0xFFFFu : (1u << (size - done)) - 1;
        const std::uint32_t stops =
            ((mask(_mm_cmpeq_epi8(mine, sixteenAt(b + done))) ^ 0xFFFFu) | mask(_mm_cmpeq_epi8(mine, endOfText))) &
            valid;
        const std::uint32_t returns = mask(_mm_cmpeq_epi8(mine, carriageReturn)) & valid;
        if (stops) {
            const std::uint32_t stop = static_cast<std::uint32_t>(std::countr_zero(stops));
            found.put(at + done, returns & ((1u << stop) - 1));
            found.count += bitsSet(returns & ((1u << stop) - 1));
            return done + stop;
        }
        found.put(at + done, returns);
        found.count += bitsSet(returns);
    }
    if (done >= size) return size;
#endif
    for (; done < size; ++done) {
        if (a[done] != b[done] || a[done] == kEndOfText) break;
        const bool carriageReturn = a[done] == kCarriageReturn;
        found.put(at + done, carriageReturn ? 1 : 0);
        found.count += carriageReturn ? 1 : 0;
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

}  // namespace

std::uint32_t CarriageReturns::lastBefore(std::uint32_t end) const noexcept {
    std::uint32_t word = end / kWordBits;
    Word bits = end % kWordBits ? words_[word] & ((Word{1} << (end % kWordBits)) - 1) : 0;
    for (;;) {
        if (bits) return word * kWordBits + kWordBits - 1 - static_cast<std::uint32_t>(std::countl_zero(bits));
        if (word == 0) return kNone;
        bits = words_[--word];
    }
}

std::uint32_t agreeingLength(const SplitBytes& a, const SplitBytes& b, std::uint32_t limit, CarriageReturns& found) {
    limit = std::min(limit, CarriageReturns::kMaxStretch);
    std::uint32_t at = 0;
    found.put(0, 0);
    found.count = 0;
    while (at < limit) {
        std::uint32_t restA = 0, restB = 0, roomA = 0, roomB = 0;
        const unsigned char* fromA = pieceAt(a, at, restA, roomA);
        const unsigned char* fromB = pieceAt(b, at, restB, roomB);
        const std::uint32_t size = std::min({restA, restB, limit - at});
        const std::uint32_t agreed = agreeingLength(fromA, roomA, fromB, roomB, size, at, found);
        at += agreed;
        if (agreed < size) break;
    }
    return at;
}

}  // namespace comparison
