#pragma once
// Widths of characters in the font a shell paints with. The shell measures
// (FontMetrics); the core adds the widths up in 1/64 pixel, so that a place
// millions of characters along a line is exact and never overflows.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Characters.h"

namespace toolkit::pane {

// 1/64 pixel.
using Fixed = std::int64_t;
inline constexpr Fixed kPixel = 64;
Fixed toFixed(double pixels) noexcept;
// The whole pixels of `x`, rounded down.
std::int64_t floorPixels(Fixed x) noexcept;
std::int64_t ceilPixels(Fixed x) noexcept;

// What a shell measures in the font it paints with.
class FontMetrics {
public:
    // The advance of one character, painted alone, in pixels.
    virtual double advance(char32_t code) = 0;
    virtual double averageWidth() = 0;
    virtual int rowHeight() = 0;  // > 0
    virtual int ascent() = 0;

protected:
    ~FontMetrics() = default;
};

// The advances of one font, looked up one character at a time: a table for
// Latin and Cyrillic, a small map for the rest. Characters are measured when
// first asked for, so that a font's characters that nothing shows (symbols
// that only a fallback font has, above all) are never looked for.
class Advances {
public:
    // Measures anew; `metrics` must stay until the next reset.
    void reset(FontMetrics& metrics);

    Fixed of(char32_t code) {
        if (code >= kTableSize) return rare(code);
        return table_[code] >= 0 ? table_[code] : measure(code);
    }
    // The advance of each byte of a line that shows one character per byte,
    // for adding up in bulk: a byte not measured yet has kUnmeasured, which
    // keeps negative any sum of up to 2^14 advances that takes it in;
    // measureBytesOf() then measures those of the stretch.
    static constexpr Fixed kUnmeasured = -(Fixed{1} << 48);
    const std::array<Fixed, 256>& ofBytes(Encoding encoding) const noexcept {
        return encoding == Encoding::SingleByte ? singleByte_ : ascii_;
    }
    // The advance of one byte of such a line, measured now if it was not.
    Fixed ofByte(Encoding encoding, unsigned char byte) {
        const Fixed width = ofBytes(encoding)[byte];
        return width >= 0 ? width : measureByte(byte);
    }
    // Measures the bytes of [from, from + count) that were not measured yet.
    void measureBytesOf(const unsigned char* from, std::size_t count);
    // The advances of two bytes of such a line at once, the first byte in
    // the low eight bits of the index: for adding a long line up two bytes
    // a look-up. A pair with a byte not measured yet, or wider than
    // kPairWidest, has kPairUnknown, which keeps negative any sum of up to
    // 64 pairs that takes it in. Kept up to date as bytes are measured.
    static constexpr std::int32_t kPairWidest = 1 << 16;
    static constexpr std::int32_t kPairUnknown = -(1 << 24);
    const std::vector<std::int32_t>& ofBytePairs(Encoding encoding);
    // Whether `other` gives every byte it has measured the same advance as
    // this does, measuring those this has not, and tabs the same stops.
    bool sameBytesAs(const Advances& other);
    // The next tab stop right of x: every 8 average widths.
    Fixed tabStop(Fixed x) const noexcept { return (x / tabWidth_ + 1) * tabWidth_; }
    Fixed average() const noexcept { return average_; }
    Fixed widestPrintableAscii();
    // The widest a character of a line that shows one character per byte
    // goes, a tab's stop included.
    Fixed widest();
    int rowHeight() const noexcept { return rowHeight_; }
    int ascent() const noexcept { return ascent_; }

private:
    Fixed rare(char32_t code);
    Fixed measure(char32_t code);
    Fixed measureByte(unsigned char byte);
    static void notePairsOf(std::vector<std::int32_t>& pairs, const std::array<Fixed, 256>& single,
                            unsigned char byte) noexcept;

    static constexpr char32_t kTableSize = 0x500;
    static constexpr std::size_t kMapCap = 4096;  // past it the map starts afresh
    FontMetrics* metrics_ = nullptr;
    std::array<Fixed, kTableSize> table_{};  // < 0: not measured yet
    std::array<Fixed, 256> ascii_{};         // bytes as ASCII lines show them; kUnmeasured: not yet
    std::array<Fixed, 256> singleByte_{};    // bytes as Windows-1251 lines show them; kUnmeasured: not yet
    bool bytesMeasured_ = false;             // every byte of the two above, and widest_
    std::vector<std::int32_t> asciiPairs_;   // ofBytePairs(), made when first asked for
    std::vector<std::int32_t> singleBytePairs_;
    std::unordered_map<char32_t, Fixed> map_;
    Fixed average_ = kPixel;
    Fixed tabWidth_ = 8 * kPixel;  // > 0
    Fixed widestAscii_ = -1;       // of the characters from ' ' to '~'; < 0: not measured yet
    Fixed widest_ = 8 * kPixel;    // set with the bytes' advances
    int rowHeight_ = 1;
    int ascent_ = 0;
};

}  // namespace toolkit::pane
