#pragma once
// Looking at long stretches of two inputs at once: where they stop
// agreeing, and where the carriage returns in them are, sixteen bytes at a
// time.

#include <climits>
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

// Where the carriage returns of a stretch are: bit i set for a carriage
// return at byte i.
class CarriageReturns {
public:
    // The longest stretch looked at in one go.
    static constexpr std::uint32_t kMaxStretch = 64 * 1024 + 256;

    // Words as wide as the processor's registers: a 32-bit build shifts
    // 64-bit words slowly.
    using Word = std::uintptr_t;
    static constexpr std::uint32_t kWordBits = sizeof(Word) * CHAR_BIT;

    // Bits [at, at + kWordBits) from `bits`, all of whose bits past those
    // are clear; `at` is where the bits put last ended, or 0 to begin anew.
    void put(std::uint32_t at, Word bits) noexcept {
        const std::uint32_t word = at / kWordBits, shift = at % kWordBits;
        if (shift == 0) words_[word] = 0;
        words_[word] |= bits << shift;
        words_[word + 1] = shift ? bits >> (kWordBits - shift) : 0;
    }

    // The last bit set of [0, end), or kNone.
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::uint32_t lastBefore(std::uint32_t end) const noexcept;

    // How many bits were put since the last beginning anew.
    std::uint64_t count = 0;

private:
    Word words_[kMaxStretch / kWordBits + 2] = {};
};

// The length of the longest beginning, at most `limit` bytes (at most
// CarriageReturns::kMaxStretch), on which `a` and `b` agree and that holds
// no 26; its carriage returns go into `found`, whose bits before that
// length are then all set or clear as the bytes say, and whose count is
// then theirs.
std::uint32_t agreeingLength(const SplitBytes& a, const SplitBytes& b, std::uint32_t limit, CarriageReturns& found);

}  // namespace comparison
