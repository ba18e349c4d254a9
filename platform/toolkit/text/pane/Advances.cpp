#include "Advances.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/text/DisplayText.h"

namespace toolkit::pane {

Fixed toFixed(double pixels) noexcept {
    if (!(pixels > 0)) return 0;  // also for NaN
    return static_cast<Fixed>(std::llround(std::min(pixels, 1e6) * kPixel));
}

std::int64_t floorPixels(Fixed x) noexcept { return x >= 0 ? x / kPixel : -((-x + kPixel - 1) / kPixel); }
std::int64_t ceilPixels(Fixed x) noexcept { return -floorPixels(-x); }

void Advances::reset(FontMetrics& metrics) {
    metrics_ = &metrics;
    table_.fill(-1);
    bytesMeasured_ = false;
    asciiPairs_ = {};
    singleBytePairs_ = {};
    widestAscii_ = -1;
    map_.clear();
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

void Advances::measureBytes() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto shown = windows1251Character(static_cast<unsigned char>(byte));
        singleByte_[byte] = of(shown);
        ascii_[byte] = byte < 0x80 ? singleByte_[byte] : 0;
    }
    widest_ = std::max(*std::max_element(singleByte_.begin(), singleByte_.end()), tabWidth_);
    bytesMeasured_ = true;
}

const std::vector<std::int32_t>& Advances::ofBytePairs(Encoding encoding) {
    const std::array<Fixed, 256>& single = ofBytes(encoding);
    std::vector<std::int32_t>& pairs = encoding == Encoding::SingleByte ? singleBytePairs_ : asciiPairs_;
    // 512 pairs in one 32-bit sum at most.
    constexpr Fixed kWidest = (std::int64_t{1} << 31) / 1024;
    if (pairs.empty() && *std::max_element(single.begin(), single.end()) < kWidest) {
        pairs.resize(256 * 256);
        for (std::size_t pair = 0; pair < pairs.size(); ++pair)
            pairs[pair] = static_cast<std::int32_t>(single[pair & 0xFF] + single[pair >> 8]);
    }
    return pairs;
}

bool Advances::sameBytesAs(Advances& other) {
    return tabWidth_ == other.tabWidth_ && ofBytes(Encoding::SingleByte) == other.ofBytes(Encoding::SingleByte);
}

Fixed Advances::widestPrintableAscii() {
    if (widestAscii_ < 0) {
        widestAscii_ = 0;
        for (char32_t code = ' '; code <= '~'; ++code) widestAscii_ = std::max(widestAscii_, of(code));
    }
    return widestAscii_;
}

Fixed Advances::widest() {
    if (!bytesMeasured_) measureBytes();
    return widest_;
}

Fixed Advances::rare(char32_t code) {
    if (const auto found = map_.find(code); found != map_.end()) return found->second;
    const Fixed width = metrics_ ? toFixed(metrics_->advance(code)) : average_;
    if (map_.size() >= kMapCap) map_.clear();
    map_.emplace(code, width);
    return width;
}

}  // namespace toolkit::pane
