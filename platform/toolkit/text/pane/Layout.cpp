#include "Layout.h"

#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toolkit::pane {

void Layout::setWrap(bool wrap, Fixed width) {
    width = std::max(width, kPixel);
    // Without wrap the width has no say: a changed one is dropped here and wrapWidth_ keeps its
    // old value.
    if (wrap == wrap_ && (!wrap || width == wrapWidth_)) return;
    wrap_ = wrap;
    wrapWidth_ = width;
    // Walked lines are kept, since their x runs from the line's start whatever the wrap.
    wrapped_.current = false;
}

void Layout::forgetAll() noexcept {
    for (Walked& walk : walked_) walk = Walked{};
    wrapped_ = Wrapped{};
    widest_ = 0;
    longestMeasured_ = false;
    boundedLine_ = static_cast<std::size_t>(-1);
}

// ---- Walking a line without wrap

Layout::Walked& Layout::walked(std::size_t line) {
    Walked& walk = walked_[line % kSlots];
    if (walk.line != line) {
        walk = Walked{};
        walk.line = line;
    }
    return walk;
}

Point Layout::walkOn(Walked& walk, Target target) {
    if (walk.complete) return walk.reached;
    const ShownLine text = document_.shown(walk.line);
    if (text.singleByte() && !target.reached(walk.reached)) adoptTwinsWalk(walk, text);
    Point point = walk.reached;
    if (text.singleByte()) {
        walkSingleBytes(walk, text, point, target);
    } else {
        std::size_t nextPoint = walk.points.empty() ? kPointStride : walk.points.back().column + kPointStride;
        while (point.byte < text.size() && !target.reached(point)) {
            if (point.column >= nextPoint) {
                addPoint(walk, point);
                nextPoint = point.column + kPointStride;
            }
            step(text, point);
        }
    }
    columnsWalked_ += point.column - walk.reached.column;
    walk.reached = point;
    walk.complete = point.byte >= text.size();
    noteWidth(point.x);
    return point;
}

namespace {

// The advances of bytes[0, count) added up, four at a time.
Fixed sumOf(const std::array<Fixed, 256>& advance, const unsigned char* bytes, std::size_t count) noexcept {
    Fixed sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        sums[0] += advance[bytes[i]];
        sums[1] += advance[bytes[i + 1]];
        sums[2] += advance[bytes[i + 2]];
        sums[3] += advance[bytes[i + 3]];
    }
    for (; i < count; ++i) sums[0] += advance[bytes[i]];
    return sums[0] + sums[1] + sums[2] + sums[3];
}

// The advances of the `count` bytes (at most 1024) at `from` added up,
// sixteen bytes a round, two bytes a look-up in `pairs`, the rest one a
// look-up in `advance`; false, with `width` unset, when one of them is a
// tab. `width` is negative where a pair is not known (Advances::
// kPairUnknown) or a byte not measured. Words of 32 bits serve the 32-bit
// build as well as the 64-bit one.
bool addUp(const unsigned char* from, std::size_t count, const std::int32_t* pair,
           const std::array<Fixed, 256>& advance, Fixed& width) noexcept {
    std::size_t i = 0;
    std::int32_t sums[8] = {};  // 64 pairs each at most
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    __m128i tabs = _mm_setzero_si128();
#else
    constexpr std::uint32_t kOnes = 0x01010101u;
    std::uint32_t tabs = 0;  // a high bit set in a byte that was a tab
#endif
    for (; i + 16 <= count; i += 16) {
        std::uint32_t words[4];
        std::memcpy(words, from + i, 16);
#if defined(__SSE2__)
        tabs = _mm_or_si128(tabs, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), tab));
#else
        for (const std::uint32_t word : words) {
            const std::uint32_t tabless = word ^ (kOnes * '\t');
            tabs |= (tabless - kOnes) & ~tabless;
        }
#endif
        for (int w = 0; w < 4; ++w) {
            sums[2 * w] += pair[words[w] & 0xFFFF];
            sums[2 * w + 1] += pair[words[w] >> 16];
        }
    }
#if defined(__SSE2__)
    if (_mm_movemask_epi8(tabs)) return false;
#else
    if (tabs & (kOnes * 0x80)) return false;
#endif
    if (std::memchr(from + i, '\t', count - i)) return false;
    Fixed sum = sumOf(advance, from + i, count - i);
    bool known = true;
    for (const std::int32_t part : sums) {
        known = known && part >= 0;
        sum += part;
    }
    width = known ? sum : -1;
    return true;
}

}  // namespace

// What the twin walked of the beginning that both lines share, where both
// show it alike, becomes this walk's: its points, and how far it got.
void Layout::adoptTwinsWalk(Walked& walk, const ShownLine& text) {
    if (!twin_ || !twinMarks_ || walk.line >= twinMarks_->size()) return;
    const Walked& theirs = twin_->walked_[walk.line % kSlots];
    if (theirs.line != walk.line || theirs.reached.byte <= walk.reached.byte) return;
    if (twin_->document_.knownEncoding(walk.line) != text.encoding() || !advances_.sameBytesAs(twin_->advances_))
        return;
    const std::size_t alike = std::min(twinMarks_->prefix(walk.line), text.size());
    if (walk.reached.byte >= alike) return;
    const auto end = std::upper_bound(theirs.points.begin(), theirs.points.end(), alike,
                                      [](std::size_t byte, const Point& point) { return byte < point.byte; });
    const Point reached = theirs.reached.byte <= alike   ? theirs.reached
                          : end == theirs.points.begin() ? Point{}
                                                         : *std::prev(end);
    if (reached.byte <= walk.reached.byte) return;
    try {
        walk.points.assign(theirs.points.begin(), end);
    } catch (const std::bad_alloc&) {
        return;  // walked anew instead
    }
    walk.reached = reached;
    noteWidth(reached.x);
}

// A byte is a character and a column, and a table says its advance: the
// stretches between points that hold no tab and no target are added up at
// once, two bytes a look-up, which keeps measuring a line of megabytes to
// the speed of reading it.
void Layout::walkSingleBytes(Walked& walk, const ShownLine& text, Point& point, Target target) {
    static_assert(kPointStride <= 1 << 14, "a stretch's sum is negative while a byte in it is not measured");
    const Encoding encoding = text.encoding();
    const auto& advance = advances_.ofBytes(encoding);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.bytes().data());
    const std::size_t size = text.size();
    // The pairs' table is worth its making for long lines alone.
    const std::int32_t* pairs = nullptr;
    if (size - point.byte >= kPairedBytes) {
        try {
            pairs = advances_.ofBytePairs(encoding).data();
        } catch (const std::bad_alloc&) {
            // One byte a look-up, then.
        }
    }
    std::size_t nextPoint = walk.points.empty() ? kPointStride : walk.points.back().column + kPointStride;
    while (point.byte < size && !target.reached(point)) {
        if (point.column >= nextPoint) {
            addPoint(walk, point);
            nextPoint = point.column + kPointStride;
        }
        const std::size_t end = std::min({size, nextPoint, target.column});
        const unsigned char* from = bytes + point.byte;
        const std::size_t count = end - point.byte;
        Fixed width = 0;
        const bool tabless = pairs ? addUp(from, count, pairs, advance, width) : !std::memchr(from, '\t', count);
        if (tabless) {
            if (!pairs) width = sumOf(advance, from, count);
            if (width < 0) {  // a byte not measured yet, or too wide for the pairs
                advances_.measureBytesOf(from, count);
                width = sumOf(advance, from, count);
            }
            if (point.x + width < target.x) {
                point.x += width;
                point.byte = point.column = end;
                continue;
            }
        }
        while (point.byte < end && point.x < target.x) {
            const unsigned char byte = bytes[point.byte];
            point.x = byte == '\t' ? advances_.tabStop(point.x) : point.x + advances_.ofByte(encoding, byte);
            ++point.byte;
            ++point.column;
        }
    }
}

void Layout::addPoint(Walked& walk, const Point& point) noexcept {
    if (walk.pointless) return;
    try {
        walk.points.push_back(point);
    } catch (const std::bad_alloc&) {
        // Points kept so far stay usable; no more are tried until the slot is reset.
        walk.pointless = true;
        outOfMemory_ = true;
    }
}

// With the walk at column 5000 and points at 1024, 2048, 3072 and 4096, column 3000 starts from
// 2048, and the caller steps the remaining 952 columns.
Point Layout::startFor(Walked& walk, std::size_t column) {
    if (column >= walk.reached.column) walkOn(walk, Target{column, INT64_MAX});
    if (walk.reached.column <= column) return walk.reached;
    const auto& points = walk.points;
    const auto after = std::upper_bound(points.begin(), points.end(), column,
                                        [](std::size_t c, const Point& point) { return c < point.column; });
    return after == points.begin() ? Point{} : *std::prev(after);
}

Point Layout::startForX(Walked& walk, Fixed x) {
    if (x >= walk.reached.x) walkOn(walk, Target{static_cast<std::size_t>(-1), x});
    if (walk.reached.x <= x) return walk.reached;
    const auto& points = walk.points;
    const auto after = std::upper_bound(points.begin(), points.end(), x,
                                        [](Fixed value, const Point& point) { return value < point.x; });
    return after == points.begin() ? Point{} : *std::prev(after);
}

Fixed Layout::lineWidth(std::size_t line) {
    if (line >= document_.lineCount()) return 0;
    return walkOn(walked(line), Target{}).x;
}

Fixed Layout::widest() {
    if (!longestMeasured_ && !wrap_ && !document_.empty()) {
        const std::size_t longest = document_.lines().longestLine();
        if (document_.bytes(longest).size() >= kBoundedBytes && document_.shown(longest).singleByte()) {
            boundedLine_ = longest;
            bound_ = static_cast<Fixed>(document_.columns(longest)) * advances_.widest();
        } else {
            lineWidth(longest);
        }
        longestMeasured_ = true;
    }
    // The bound goes once the line's walk is complete, as walkOn() has put the true width into
    // widest_ by then. If another line took the slot, the bound stays.
    if (boundedLine_ != static_cast<std::size_t>(-1)) {
        const Walked& walk = walked_[boundedLine_ % kSlots];
        if (walk.line == boundedLine_ && walk.complete) boundedLine_ = static_cast<std::size_t>(-1);  // measured now
    }
    return boundedLine_ == static_cast<std::size_t>(-1) ? widest_ : std::max(widest_, bound_);
}

void Layout::reach(Fixed x) {
    // The point is not needed, just the walk: if it gets to the line's end, the next widest()
    // drops the bound.
    if (boundedLine_ != static_cast<std::size_t>(-1) && !wrap_) startForX(walked(boundedLine_), x);
}

// ---- Places in rows

Point Layout::rowStart(const RowSpan& span) {
    if (!wrap_ || span.begin == 0) return {};
    return {document_.markAt(span.line, span.begin).byte, span.begin, 0};
}

Fixed Layout::xInRow(const RowSpan& span, std::size_t column) {
    column = std::clamp(column, span.begin, span.end);
    Point point = wrap_ ? rowStart(span) : startFor(walked(span.line), column);
    const ShownLine text = document_.shown(span.line);
    while (point.column < column && point.byte < text.size()) step(text, point);
    return point.x;
}

std::size_t Layout::columnAtX(const RowSpan& span, Fixed x, bool& atRowEnd) {
    Point point = wrap_ ? rowStart(span) : startForX(walked(span.line), x);
    const ShownLine text = document_.shown(span.line);
    while (point.column < span.end) {
        Point next = point;
        step(text, next);
        // The middle of a character decides: for one from x 10 to 18, 13 gives the column before
        // it and 14 the column after.
        if (x < (point.x + next.x) / 2) break;
        point = next;
    }
    atRowEnd = point.column == span.end && !span.lastOfLine;
    return point.column;
}

Point Layout::firstReaching(const RowSpan& span, Fixed left) {
    Point point = wrap_ ? rowStart(span) : startForX(walked(span.line), left);
    const ShownLine text = document_.shown(span.line);
    while (point.column < span.end) {
        Point next = point;
        step(text, next);
        // A character that ends exactly at `left` is passed over, as nothing of it lies to the
        // right.
        if (next.x > left) break;
        point = next;
    }
    return point;
}

}  // namespace toolkit::pane
