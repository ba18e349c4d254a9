/*
 * Converts between columns, x positions and rows. Without wrap each line is one row, and walks
 * along lines are kept in a few slots, resumed when a question reaches further. With wrap,
 * breakLines fills two tables: firstRow, with the row where each line starts and the total last,
 * and breaks, with the columns where a line's further rows begin. Row queries go through
 * ensureWrapped, which rebuilds stale tables. After the document changes, linesReplaced has to
 * follow before the next query, or walks and tables describe the old text.
 */
#include "Layout.h"

#include <cstring>
#include <new>

namespace toolkit::pane {

namespace {

bool isBlank(char32_t code) { return code == U' ' || code == U'\t'; }

}  // namespace

void Layout::setWrap(bool wrap, Fixed width) {
    // At least one pixel, so the wrap width is never zero or negative.
    width = std::max(width, kPixel);
    // A new width matters only while wrapping. Without wrap it is not even stored, and the call
    // that turns wrap on brings its own.
    if (wrap == wrap_ && (!wrap || width == wrapWidth_)) return;
    wrap_ = wrap;
    wrapWidth_ = width;
    wrapped_.current = false;
}

// The widest width starts again from 0 here, which linesReplaced does not do.
void Layout::forgetAll() noexcept {
    for (Walked& walk : walked_) walk = Walked{};
    wrapped_ = Wrapped{};
    widest_ = 0;
    longestMeasured_ = false;
    boundedLine_ = static_cast<std::size_t>(-1);
}

// The document must hold the new lines already, since relayLines reads them from it. Walks of
// lines before `first` stay; later ones go, because their text or their line numbers may have
// changed.
void Layout::linesReplaced(std::size_t first, std::size_t oldCount, std::size_t newCount) {
    for (Walked& walk : walked_)
        if (walk.line != static_cast<std::size_t>(-1) && walk.line >= first) walk = Walked{};
    longestMeasured_ = false;  // the longest line may be another now
    if (boundedLine_ != static_cast<std::size_t>(-1) && boundedLine_ >= first) boundedLine_ = static_cast<std::size_t>(-1);
    // Tables that are stale or were given up as unbroken hold nothing to patch, so they are left
    // for ensureWrapped to build again.
    if (wrapped_.current && !wrapped_.unbroken) {
        try {
            relayLines(first, oldCount, newCount);
        } catch (const std::bad_alloc&) {
            // The patch may have stopped halfway, with the two tables no longer matching, so they
            // must not be used again before a rebuild.
            wrapped_.current = false;
            throw;
        }
    } else {
        wrapped_.current = false;
    }
}

// ---- Walking a line without wrap

Layout::Walked& Layout::walked(std::size_t line) {
    // Lines whose numbers differ by a multiple of kSlots share a slot and push each other out, so
    // a returned reference describes its line only until another of them is asked for.
    Walked& walk = walked_[line % kSlots];
    if (walk.line != line) {
        walk = Walked{};
        walk.line = line;
    }
    return walk;
}

// Goes on from where the last walk of the line ended, to the target or the line's end. It never
// goes back: for a place already passed, startFor and startForX pick a stored point instead.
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
                // Counted from where the point really fell, as a character of two columns can step
                // over the exact mark.
                nextPoint = point.column + kPointStride;
            }
            step(text, point);
        }
    }
    // Must come before walk.reached moves, or the difference would be 0.
    columnsWalked_ += point.column - walk.reached.column;
    walk.reached = point;
    walk.complete = point.byte >= text.size();
    noteWidth(point.x);
    return point;
}

// A byte is a character and a column, and a table says its advance: the
// stretches between points that hold no tab and no target are added up at
// once, which keeps measuring a line of megabytes to the speed of reading it.
void Layout::walkSingleBytes(Walked& walk, const ShownLine& text, Point& point, Target target) {
    const auto& advance = advances_.ofBytes(text.encoding());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.bytes().data());
    const std::size_t size = text.size();
    std::size_t nextPoint = walk.points.empty() ? kPointStride : walk.points.back().column + kPointStride;
    while (point.byte < size && !target.reached(point)) {
        if (point.column >= nextPoint) {
            addPoint(walk, point);
            nextPoint = point.column + kPointStride;
        }
        // The stretch ends at the nearest of the line's end, the next point to store and the
        // target column. Bytes and columns are the same number here, so one value serves for both.
        const std::size_t end = std::min({size, nextPoint, target.column});
        const unsigned char* from = bytes + point.byte;
        const std::size_t count = end - point.byte;
        if (!std::memchr(from, '\t', count)) {
            Fixed sums[4] = {0, 0, 0, 0};
            std::size_t i = 0;
            for (; i + 4 <= count; i += 4) {
                sums[0] += advance[from[i]];
                sums[1] += advance[from[i + 1]];
                sums[2] += advance[from[i + 2]];
                sums[3] += advance[from[i + 3]];
            }
            for (; i < count; ++i) sums[0] += advance[from[i]];
            const Fixed width = sums[0] + sums[1] + sums[2] + sums[3];
            // Taken whole only when it ends short of the target x. Otherwise, as with a tab
            // inside, the loop below goes byte by byte and stops at the first place at or past the
            // target.
            if (point.x + width < target.x) {
                point.x += width;
                point.byte = point.column = end;
                continue;
            }
        }
        while (point.byte < end && point.x < target.x) {
            const unsigned char byte = bytes[point.byte];
            point.x = byte == '\t' ? advances_.tabStop(point.x) : point.x + advance[byte];
            ++point.byte;
            ++point.column;
        }
    }
}

void Layout::addPoint(Walked& walk, const Point& point) noexcept {
    // Points only shorten later walks. Once one could not be stored, no more are tried, and going
    // back starts from an earlier point or the line's start, slower but with the same result.
    if (walk.pointless) return;
    try {
        walk.points.push_back(point);
    } catch (const std::bad_alloc&) {
        walk.pointless = true;
        outOfMemory_ = true;
    }
}

// Gives a known place at or before the column, from which the caller steps on. With points stored
// at columns 1000, 2000 and 3000 and the walk already past them, column 2500 starts from 2000, and
// column 500 from the line's start.
Point Layout::startFor(Walked& walk, std::size_t column) {
    if (column >= walk.reached.column) walkOn(walk, Target{column, INT64_MAX});
    if (walk.reached.column <= column) return walk.reached;
    const auto& points = walk.points;
    const auto after = std::upper_bound(points.begin(), points.end(), column,
                                        [](std::size_t c, const Point& point) { return c < point.column; });
    return after == points.begin() ? Point{} : *std::prev(after);
}

// The same search by x, which works because x does not fall from one stored point to the next.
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
        // Measuring a line this long would mean reading all of it, so its width is taken as its
        // columns times the widest advance: 2,000,000 columns at 10 pixels count as 20,000,000
        // pixels. Other lines are measured at once.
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
        // The slot may hold another line by now, so its number is checked too. Once the walk is
        // complete, walkOn has noted the real width and the estimate can go.
        if (walk.line == boundedLine_ && walk.complete) boundedLine_ = static_cast<std::size_t>(-1);  // measured now
    }
    return boundedLine_ == static_cast<std::size_t>(-1) ? widest_ : std::max(widest_, bound_);
}

void Layout::reach(Fixed x) {
    // Walks the estimated line as far as the view needs; when that gets to its end, widest() drops
    // the estimate.
    if (boundedLine_ != static_cast<std::size_t>(-1) && !wrap_) startForX(walked(boundedLine_), x);
}

// ---- Places in rows

Point Layout::rowStart(const RowSpan& span) {
    if (!wrap_ || span.begin == 0) return {};
    // A wrapped row starts at x 0 whatever came before it in its line, so only its byte has to be
    // looked up.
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
        // Picks the nearer side of a character. For one from x 10 to 18, x 13 gives the column
        // before it and x 14 the one after. An x left of the row gives its first column, one past
        // it its end.
        if (x < (point.x + next.x) / 2) break;
        point = next;
    }
    // This column also starts the next row; the flag tells rowOf which of the two was meant.
    atRowEnd = point.column == span.end && !span.lastOfLine;
    return point.column;
}

Point Layout::firstReaching(const RowSpan& span, Fixed left) {
    Point point = wrap_ ? rowStart(span) : startForX(walked(span.line), left);
    const ShownLine text = document_.shown(span.line);
    while (point.column < span.end) {
        Point next = point;
        step(text, next);
        // The first character whose right edge is past `left`, so one cut by the edge is included.
        if (next.x > left) break;
        point = next;
    }
    return point;
}

// ---- Rows

std::size_t Layout::rowCount() {
    if (document_.empty()) return 1;  // the empty line the caret stands on
    if (!wrap_) return document_.lineCount();
    ensureWrapped();
    return wrapped_.unbroken ? document_.lineCount() : wrapped_.firstRow.back();
}

RowSpan Layout::rowSpan(std::size_t row) {
    if (document_.empty()) return {};
    row = std::min(row, rowCount() - 1);
    if (!wrap_ || wrapped_.unbroken) return {row, 0, document_.columns(row), true};
    return wrappedSpan(row);
}

RowSpan Layout::wrappedSpan(std::size_t row) {
    const auto& firstRow = wrapped_.firstRow;
    const std::size_t line =
        static_cast<std::size_t>(std::upper_bound(firstRow.begin(), firstRow.end(), row) - firstRow.begin()) - 1;
    const std::size_t index = row - firstRow[line];  // of the row within its line
    // Each line has one row more than it has breaks, so the rows before a line less the lines
    // before it are the breaks before it.
    const std::size_t lineBreaks = firstRow[line] - line;
    RowSpan span;
    span.line = line;
    span.begin = index == 0 ? 0 : wrapped_.breaks[lineBreaks + index - 1];
    span.lastOfLine = row + 1 == firstRow[line + 1];
    span.end = span.lastOfLine ? document_.columns(line) : wrapped_.breaks[lineBreaks + index];
    return span;
}

std::size_t Layout::rowOf(Position position, bool atRowEnd) {
    if (document_.empty()) return 0;
    const std::size_t line = std::min(position.line, document_.lineCount() - 1);
    if (!wrap_) return line;
    ensureWrapped();
    if (wrapped_.unbroken) return line;
    const auto& firstRow = wrapped_.firstRow;
    const auto begin = wrapped_.breaks.begin() + static_cast<std::ptrdiff_t>(firstRow[line] - line);
    const auto end = begin + static_cast<std::ptrdiff_t>(firstRow[line + 1] - firstRow[line] - 1);
    // With breaks at 10 and 20, column 10 falls in the line's second row, or in its first when
    // atRowEnd is set; column 25 falls in the third.
    auto index = static_cast<std::size_t>(std::upper_bound(begin, end, position.column) - begin);
    if (atRowEnd && index > 0 && *(begin + static_cast<std::ptrdiff_t>(index) - 1) == position.column) --index;
    return firstRow[line] + index;
}

// ---- Word wrap

void Layout::ensureWrapped() {
    if (wrapped_.current) return;
    wrapped_.unbroken = false;
    try {
        wrapped_.firstRow.assign(1, 0);
        wrapped_.breaks.clear();
        breakLines(0, document_.lineCount(), 0, wrapped_.firstRow, wrapped_.breaks);
    } catch (const std::bad_alloc&) {
        // Each line shows unbroken, from its start: what fits of it.
        wrapped_.firstRow = {};
        wrapped_.breaks = {};
        wrapped_.unbroken = true;
        outOfMemory_ = true;
    }
    // Set after a failure as well, so that queries do not try again, and fail again, until the
    // wrap or the text changes.
    wrapped_.current = true;
}

// Tells, without decoding, that a line surely fits in one row: a line of
// printable ASCII is at most as wide as as many of the widest of them.
bool Layout::fitsOneRow(std::string_view bytes) const {
    if (static_cast<Fixed>(bytes.size()) * advances_.widestPrintableAscii() > wrapWidth_) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= ' ' && byte <= '~'; });
}

// Fills each row as far as it goes, then breaks after its last blank, or before the character that
// did not fit when it has none. With room for five equal characters, "abc defg hi" breaks at
// columns 4 and 9.
void Layout::breakLine(std::size_t line, std::vector<std::size_t>& breaks) {
    const ShownLine text = document_.shown(line);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.bytes().data());
    const auto& byteAdvance = advances_.ofBytes(text.encoding());
    const bool singleByte = text.singleByte();
    Point point;       // the next character to place
    Point rowStart;    // where the row began
    Point blankEnd;    // just past the row's last blank; rowStart when it has none
    while (point.byte < text.size()) {
        Point next = point;
        bool blank;
        if (singleByte) {  // a byte a character: no decoding
            const unsigned char byte = bytes[point.byte];
            blank = byte == ' ' || byte == '\t';
            next.x = byte == '\t' ? advances_.tabStop(point.x) : point.x + byteAdvance[byte];
            ++next.byte;
            ++next.column;
        } else {
            blank = isBlank(text.at(point.byte).code);
            step(text, next);
        }
        if (next.x <= wrapWidth_ || point.column == rowStart.column) {  // a row holds one character at least
            if (blank) blankEnd = next;
            point = next;
            continue;
        }
        // A blank that does not fit hangs past the row's end.
        Point breakAt = blank ? next : blankEnd.column > rowStart.column ? blankEnd : point;
        // Only blanks hang past the end here; a break would add a row with nothing in it.
        if (breakAt.byte >= text.size()) break;
        breaks.push_back(breakAt.column);
        breakAt.x = 0;
        // Characters after the blank are placed again, with x and tab stops counted from the new
        // row's start.
        rowStart = blankEnd = point = breakAt;
    }
}

void Layout::breakLines(std::size_t first, std::size_t count, std::size_t startRow,
                        std::vector<std::size_t>& rowEnds, std::vector<std::size_t>& breaks) {
    std::size_t row = startRow;
    for (std::size_t line = first; line < first + count; ++line) {
        const std::size_t breaksBefore = breaks.size();
        if (!fitsOneRow(document_.bytes(line))) {
            try {
                breakLine(line, breaks);
            } catch (const std::bad_alloc&) {
                // Breaks found before the failure are dropped, so that the row count below matches
                // what the table holds.
                breaks.resize(breaksBefore);  // this line shows unbroken
                outOfMemory_ = true;
            }
        }
        row += 1 + (breaks.size() - breaksBefore);
        // One past this line's last row, which is also the next line's first.
        rowEnds.push_back(row);
    }
}

void Layout::relayLines(std::size_t first, std::size_t oldCount, std::size_t newCount) {
    auto& firstRow = wrapped_.firstRow;
    auto& breaks = wrapped_.breaks;
    std::vector<std::size_t> rowEnds;
    std::vector<std::size_t> newBreaks;
    rowEnds.reserve(newCount);
    breakLines(first, newCount, firstRow[first], rowEnds, newBreaks);
    // Both row numbers, and the break ranges below, come from the old firstRow, so they are worked
    // out before it is edited.
    const std::size_t oldEnd = firstRow[first + oldCount];
    const std::size_t newEnd = newCount == 0 ? firstRow[first] : rowEnds.back();

    const auto oldBreaks = breaks.begin() + static_cast<std::ptrdiff_t>(firstRow[first] - first);
    const auto oldBreaksEnd = breaks.begin() + static_cast<std::ptrdiff_t>(oldEnd - (first + oldCount));
    breaks.insert(breaks.erase(oldBreaks, oldBreaksEnd), newBreaks.begin(), newBreaks.end());

    const auto oldEnds = firstRow.begin() + static_cast<std::ptrdiff_t>(first + 1);
    const auto tail = firstRow.erase(oldEnds, oldEnds + static_cast<std::ptrdiff_t>(oldCount));
    // Entries here are at least oldEnd, so subtracting first cannot go below zero.
    for (auto it = tail; it != firstRow.end(); ++it) *it = *it - oldEnd + newEnd;
    firstRow.insert(firstRow.begin() + static_cast<std::ptrdiff_t>(first + 1), rowEnds.begin(), rowEnds.end());
}

}  // namespace toolkit::pane
