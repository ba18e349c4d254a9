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
    singleByte_.fill(kUnmeasured);
    std::fill(ascii_.begin(), ascii_.begin() + 0x80, kUnmeasured);
    std::fill(ascii_.begin() + 0x80, ascii_.end(), 0);  // never in an ASCII line
    bytesMeasured_ = false;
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

// A byte is measured only once a line shows it: those that the font lacks,
// the symbols of a zero byte and a line feed above all, would have the
// system look for a font that has them.
Fixed Advances::measureByte(unsigned char byte) {
    singleByte_[byte] = of(windows1251Character(byte));
    if (byte < 0x80) ascii_[byte] = singleByte_[byte];
    return singleByte_[byte];
}

void Advances::measureBytesOf(const unsigned char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (singleByte_[from[i]] < 0) measureByte(from[i]);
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
        widest_ = std::max(*std::max_element(singleByte_.begin(), singleByte_.end()), tabWidth_);
        bytesMeasured_ = true;
    }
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
