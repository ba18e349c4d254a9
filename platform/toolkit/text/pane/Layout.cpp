#include "Layout.h"

#include <cstring>
#include <new>

namespace toolkit::pane {

void Layout::setWrap(bool wrap, Fixed width) {
    width = std::max(width, kPixel);
    if (wrap == wrap_ && (!wrap || width == wrapWidth_)) return;
    wrap_ = wrap;
    wrapWidth_ = width;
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

}  // namespace

// A byte is a character and a column, and a table says its advance: the
// stretches between points that hold no tab and no target are added up at
// once, which keeps measuring a line of megabytes to the speed of reading it.
void Layout::walkSingleBytes(Walked& walk, const ShownLine& text, Point& point, Target target) {
    static_assert(kPointStride <= 1 << 14, "a stretch's sum is negative while a byte in it is not measured");
    const Encoding encoding = text.encoding();
    const auto& advance = advances_.ofBytes(encoding);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.bytes().data());
    const std::size_t size = text.size();
    std::size_t nextPoint = walk.points.empty() ? kPointStride : walk.points.back().column + kPointStride;
    while (point.byte < size && !target.reached(point)) {
        if (point.column >= nextPoint) {
            addPoint(walk, point);
            nextPoint = point.column + kPointStride;
        }
        const std::size_t end = std::min({size, nextPoint, target.column});
        const unsigned char* from = bytes + point.byte;
        const std::size_t count = end - point.byte;
        if (!std::memchr(from, '\t', count)) {
            Fixed width = sumOf(advance, from, count);
            if (width < 0) {  // a byte not measured yet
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
        walk.pointless = true;
        outOfMemory_ = true;
    }
}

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
    if (boundedLine_ != static_cast<std::size_t>(-1)) {
        const Walked& walk = walked_[boundedLine_ % kSlots];
        if (walk.line == boundedLine_ && walk.complete) boundedLine_ = static_cast<std::size_t>(-1);  // measured now
    }
    return boundedLine_ == static_cast<std::size_t>(-1) ? widest_ : std::max(widest_, bound_);
}

void Layout::reach(Fixed x) {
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
        if (next.x > left) break;
        point = next;
    }
    return point;
}

}  // namespace toolkit::pane
