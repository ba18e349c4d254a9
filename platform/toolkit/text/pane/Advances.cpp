/*
 * Measures a font's character advances on demand and caches them as whole numbers of 1/64 pixel in
 * layers that have to agree. A width from FontMetrics lands in the table or the map; a byte's
 * width is copied from there into the per-byte arrays, and on into whichever pair tables have been
 * built. reset() empties all these layers together, so it has to run again whenever the font
 * changes. A negative entry means not measured yet, which is why toFixed() gives no negative
 * width.
 */
#include "Advances.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/text/DisplayText.h"

namespace toolkit::pane {

// Rounds to the nearest unit: 6.5 pixels become 416. The cap, 64,000,000 units, also catches
// infinity and keeps a sum of 2^14 advances far smaller than kUnmeasured is negative.
Fixed toFixed(double pixels) noexcept {
    if (!(pixels > 0)) return 0;  // also for NaN
    return static_cast<Fixed>(std::llround(std::min(pixels, 1e6) * kPixel));
}

// Division truncates towards zero, so a negative x is rounded away from it by hand: -65 gives
// -((65 + 63) / 64) = -2, where -65 / 64 would give -1.
std::int64_t floorPixels(Fixed x) noexcept { return x >= 0 ? x / kPixel : -((-x + kPixel - 1) / kPixel); }
std::int64_t ceilPixels(Fixed x) noexcept { return -floorPixels(-x); }

void Advances::reset(FontMetrics& metrics) {
    metrics_ = &metrics;
    table_.fill(-1);
    singleByte_.fill(kUnmeasured);
    std::fill(ascii_.begin(), ascii_.begin() + 0x80, kUnmeasured);
    std::fill(ascii_.begin() + 0x80, ascii_.end(), 0);  // never in an ASCII line
    bytesMeasured_ = false;
    // An empty pair table counts as not built, so the next ofBytePairs() fills it with the new
    // widths.
    asciiPairs_ = {};
    singleBytePairs_ = {};
    widestAscii_ = -1;
    map_.clear();
    // At least one pixel, so that tabWidth_, by which tabStop() divides, is never zero.
    average_ = std::max<Fixed>(kPixel, toFixed(metrics.averageWidth()));
    tabWidth_ = 8 * average_;
    rowHeight_ = std::max(1, metrics.rowHeight());
    ascent_ = metrics.ascent();
}

Fixed Advances::measure(char32_t code) {
    const Fixed width = metrics_ ? toFixed(metrics_->advance(code)) : average_;
    table_[code] = width;
    return width;
}

// A byte is measured only once a line shows it: those that the font lacks,
// the symbols of a zero byte and a line feed above all, would have the
// system look for a font that has them.
Fixed Advances::measureByte(unsigned char byte) {
    singleByte_[byte] = of(windows1251Character(byte));
    notePairsOf(singleBytePairs_, singleByte_, byte);
    if (byte < 0x80) {
        ascii_[byte] = singleByte_[byte];
        notePairsOf(asciiPairs_, ascii_, byte);
    }
    return singleByte_[byte];
}

void Advances::measureBytesOf(const unsigned char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (singleByte_[from[i]] < 0) measureByte(from[i]);
}

namespace {

// Widths of 416 and 480 give 896; one of 65536 (1024 pixels) or more makes the pair unknown even
// though it is measured.
std::int32_t pairOf(Fixed first, Fixed second) noexcept {
    const bool known = first >= 0 && first < Advances::kPairWidest && second >= 0 && second < Advances::kPairWidest;
    return known ? static_cast<std::int32_t>(first + second) : Advances::kPairUnknown;
}

}  // namespace

// The pairs that `byte` is in, first or second, once the table is made.
void Advances::notePairsOf(std::vector<std::int32_t>& pairs, const std::array<Fixed, 256>& single,
                           unsigned char byte) noexcept {
    if (pairs.empty()) return;
    // Rewrites one row and one column of the table, 512 entries, instead of all 65536.
    for (std::size_t other = 0; other < 256; ++other) {
        pairs[byte | other << 8] = pairOf(single[byte], single[other]);
        pairs[other | std::size_t{byte} << 8] = pairOf(single[other], single[byte]);
    }
}

const std::vector<std::int32_t>& Advances::ofBytePairs(Encoding encoding) {
    const std::array<Fixed, 256>& single = ofBytes(encoding);
    std::vector<std::int32_t>& pairs = encoding == Encoding::SingleByte ? singleBytePairs_ : asciiPairs_;
    if (pairs.empty()) {
        pairs.resize(256 * 256);
        for (std::size_t pair = 0; pair < pairs.size(); ++pair)
            pairs[pair] = pairOf(single[pair & 0xFF], single[pair >> 8]);
    }
    return pairs;
}

bool Advances::sameBytesAs(const Advances& other) {
    if (tabWidth_ != other.tabWidth_) return false;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const Fixed theirs = other.singleByte_[byte];
        if (theirs < 0) continue;  // not in what the other walked
        if (ofByte(Encoding::SingleByte, static_cast<unsigned char>(byte)) != theirs) return false;
    }
    return true;
}

Fixed Advances::widestPrintableAscii() {
    if (widestAscii_ < 0) {
        widestAscii_ = 0;
        for (char32_t code = ' '; code <= '~'; ++code) widestAscii_ = std::max(widestAscii_, of(code));
    }
    return widestAscii_;
}

Fixed Advances::widest() {
    if (!bytesMeasured_) {
        for (unsigned byte = 0; byte < 256; ++byte) ofByte(Encoding::SingleByte, static_cast<unsigned char>(byte));
        // A tab at a stop goes on to the next one, so it can take the full tabWidth_.
        widest_ = std::max(*std::max_element(singleByte_.begin(), singleByte_.end()), tabWidth_);
        bytesMeasured_ = true;
    }
    return widest_;
}

Fixed Advances::rare(char32_t code) {
    if (const auto found = map_.find(code); found != map_.end()) return found->second;
    const Fixed width = metrics_ ? toFixed(metrics_->advance(code)) : average_;
    // Callers get widths by value, so dropping the whole map costs only new measuring.
    if (map_.size() >= kMapCap) map_.clear();
    map_.emplace(code, width);
    return width;
}

}  // namespace toolkit::pane
