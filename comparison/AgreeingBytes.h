#pragma once
// Looking at long stretches of two inputs at once: where they stop
// agreeing, and how many carriage returns they hold, sixteen bytes at a
// time.

#include <cstdint>

namespace comparison {

// How many of the low 16 bits are set, without the processor's own count,
// which the baseline instruction set lacks.
inline std::uint32_t bitsSet(std::uint32_t bits) {
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return (bits + (bits >> 8)) & 0x1Fu;
}

// An input's unread bytes in two pieces, one after the other: the rest of
// a reader's buffer, then what the file layer holds read ahead.
struct SplitBytes {
    // The reader's buffer may be read this far past the head's end.
    static constexpr std::uint32_t kHeadScanRoom = 16;

    const unsigned char* head = nullptr;
    std::uint32_t headSize = 0;
    const unsigned char* ahead = nullptr;
    std::uint32_t aheadSize = 0;

    std::uint32_t size() const noexcept { return headSize + aheadSize; }
    unsigned char operator[](std::uint32_t at) const noexcept {
        return at < headSize ? head[at] : ahead[at - headSize];
    }
};

// The length of the longest beginning, at most `limit` bytes, on which `a`
// and `b` agree and that holds no 26; the number of carriage returns in it
// goes into `carriageReturns`.
std::uint32_t agreeingLength(const SplitBytes& a, const SplitBytes& b, std::uint32_t limit,
                             std::uint64_t& carriageReturns);

// The index of the last carriage return in bytes[0, end), or kNoCarriageReturn.
inline constexpr std::uint32_t kNoCarriageReturn = ~std::uint32_t{0};
std::uint32_t lastCarriageReturn(const SplitBytes& bytes, std::uint32_t end) noexcept;

}  // namespace comparison
