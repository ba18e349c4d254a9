// Rows, and in word wrap the breaking of lines into rows, a piece at a time.

#include <new>

#include "Layout.h"

namespace toolkit::pane {

namespace {

bool isBlank(char32_t code) { return code == U' ' || code == U'\t'; }

// Broken at once when breaking starts, and at each step of a question about
// a row not yet broken: a few milliseconds' work.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

void Layout::linesReplaced(std::size_t first, std::size_t oldCount, std::size_t newCount) {
    for (Walked& walk : walked_)
        if (walk.line != static_cast<std::size_t>(-1) && walk.line >= first) walk = Walked{};
    longestMeasured_ = false;  // the longest line may be another now
    if (boundedLine_ != static_cast<std::size_t>(-1) && boundedLine_ >= first)
        boundedLine_ = static_cast<std::size_t>(-1);
    if (!wrapped_.current || wrapped_.unbroken) {
        wrapped_.current = false;
        return;
    }
    if (wrapped_.inPieces && first > wrapped_.breaking.line) {
        // Lines not broken yet changed: only their bytes count so far.
        const std::size_t count = document_.lineCount();
        const bool appended = oldCount == 0 && first + newCount == count;
        if (!appended) wrapped_.bytesAfter = 0;
        for (std::size_t line = appended ? first : wrapped_.breaking.line + 1; line < count; ++line)
            wrapped_.bytesAfter += document_.bytes(line).size();
        return;
    }
    startPieces(first);  // the lines from `first` on are broken anew
}

// ---- Rows

std::size_t Layout::rowCount() {
    if (document_.empty()) return 1;  // the empty line the caret stands on
    if (!wrap_) return document_.lineCount();
    ensureWrapped();
    if (wrapped_.unbroken) return document_.lineCount();
    return wrapped_.inPieces ? estimatedRows() : wrapped_.firstRow.back();
}

RowSpan Layout::rowSpan(std::size_t row) {
    if (document_.empty()) return {};
    if (wrap_) {
        ensureWrapped();
        wrapToRow(row);
    }
    row = std::min(row, rowCount() - 1);
    if (!wrap_ || wrapped_.unbroken) return {row, 0, document_.columns(row), true};
    return wrappedSpan(row);
}

RowSpan Layout::wrappedSpan(std::size_t row) {
    const auto& firstRow = wrapped_.firstRow;
    const std::size_t line =
        static_cast<std::size_t>(std::upper_bound(firstRow.begin(), firstRow.end(), row) - firstRow.begin()) - 1;
    const std::size_t index = row - firstRow[line];  // of the row within its line
    const std::size_t lineBreaks = firstRow[line] - line;
    const bool broken = line + 1 < firstRow.size();  // else the line in pieces, whose row ends at a break
    RowSpan span;
    span.line = line;
    span.begin = index == 0 ? 0 : wrapped_.breaks[lineBreaks + index - 1];
    span.lastOfLine = broken && row + 1 == firstRow[line + 1];
    span.end = span.lastOfLine ? document_.columns(line) : wrapped_.breaks[lineBreaks + index];
    return span;
}

std::size_t Layout::rowOf(Position position, bool atRowEnd) {
    if (document_.empty()) return 0;
    const std::size_t line = std::min(position.line, document_.lineCount() - 1);
    if (!wrap_) return line;
    ensureWrapped();
    wrapToPlace(line, position.column);
    if (wrapped_.unbroken) return line;
    const auto& firstRow = wrapped_.firstRow;
    const auto begin = wrapped_.breaks.begin() + static_cast<std::ptrdiff_t>(firstRow[line] - line);
    const auto end = line + 1 < firstRow.size()
                         ? begin + static_cast<std::ptrdiff_t>(firstRow[line + 1] - firstRow[line] - 1)
                         : wrapped_.breaks.end();
    auto index = static_cast<std::size_t>(std::upper_bound(begin, end, position.column) - begin);
    if (atRowEnd && index > 0 && *(begin + static_cast<std::ptrdiff_t>(index) - 1) == position.column) --index;
    return firstRow[line] + index;
}

// ---- Word wrap in pieces

void Layout::ensureWrapped() {
    if (wrapped_.current) return;
    wrapped_.current = true;
    wrapped_.unbroken = wrapped_.inPieces = false;
    wrapped_.breaks.clear();
    try {
        wrapped_.firstRow.assign(1, 0);
    } catch (const std::bad_alloc&) {
        wrapped_.unbroken = true;
        outOfMemory_ = true;
        return;
    }
    startPieces(0);
}

void Layout::startPieces(std::size_t line) {
    Wrapped& wrapped = wrapped_;
    wrapped.firstRow.resize(line + 1);  // the lines before `line` stay as they were broken
    wrapped.breaks.resize(wrapped.firstRow[line] - line);
    wrapped.breaking = Breaking{line, wrapped.breaks.size(), {}, {}, {}};
    wrapped.bytesAfter = 0;
    const std::size_t count = document_.lineCount();
    for (std::size_t after = line + 1; after < count; ++after) wrapped.bytesAfter += document_.bytes(after).size();
    wrapped.inPieces = line < count;
    wrapPiece(kPieceBytes);
}

void Layout::wrapMore(std::size_t bytes) {
    if (wrapping()) wrapPiece(bytes);
}

void Layout::wrapPiece(std::size_t bytes) {
    Wrapped& wrapped = wrapped_;
    try {
        std::size_t spent = 0;
        while (wrapped.inPieces && spent < bytes) {
            Breaking& breaking = wrapped.breaking;
            const std::string_view line = document_.bytes(breaking.line);
            const std::size_t from = breaking.point.byte;
            bool done = true;
            if (from > 0 || !fitsOneRow(line)) {
                try {
                    // A long line's breaks get their room at once, by estimate:
                    // a line that cannot be broken in memory fails here, before
                    // the memory is taken a piece at a time.
                    if (from == 0 && line.size() >= kPieceBytes)
                        wrapped.breaks.reserve(wrapped.breaks.size() + rowsOf(line.size()));
                    done = breakOn(breaking, wrapped.breaks, bytes - spent);
                } catch (const std::bad_alloc&) {
                    // This line shows unbroken, and what its breaks took is given back.
                    wrapped.breaks.resize(breaking.firstBreak);
                    wrapped.breaks.shrink_to_fit();
                    outOfMemory_ = true;
                }
            }
            spent += (done ? line.size() : breaking.point.byte) - from + 1;  // an empty line costs too
            if (!done) continue;
            wrapped.firstRow.push_back(wrapped.firstRow.back() + 1 + (wrapped.breaks.size() - breaking.firstBreak));
            const std::size_t next = breaking.line + 1;
            breaking = Breaking{next, wrapped.breaks.size(), {}, {}, {}};
            if (next < document_.lineCount()) wrapped.bytesAfter -= document_.bytes(next).size();
            else wrapped.inPieces = false;
        }
    } catch (const std::bad_alloc&) {
        // Each line shows unbroken, from its start: what fits of it.
        wrapped.firstRow = {};
        wrapped.breaks = {};
        wrapped.unbroken = true;
        wrapped.inPieces = false;
        outOfMemory_ = true;
    }
}

std::size_t Layout::knownRows() const noexcept {
    return wrapped_.firstRow.back() + (wrapped_.breaks.size() - wrapped_.breaking.firstBreak);
}

// As many rows as the bytes fill at the font's average width.
std::size_t Layout::rowsOf(std::uint64_t bytes) const noexcept {
    return static_cast<std::size_t>(bytes * static_cast<std::uint64_t>(advances_.average()) /
                                    static_cast<std::uint64_t>(wrapWidth_));
}

// The rows broken, the unfinished one, and the rows of the bytes not yet placed.
std::size_t Layout::estimatedRows() const noexcept {
    const Breaking& breaking = wrapped_.breaking;
    const std::size_t left = document_.bytes(breaking.line).size() - breaking.point.byte;
    const std::size_t linesAfter = document_.lineCount() - breaking.line - 1;
    return knownRows() + 1 + rowsOf(left) + linesAfter + rowsOf(wrapped_.bytesAfter);
}

void Layout::wrapToRow(std::size_t row) {
    while (wrapped_.inPieces && row >= knownRows()) wrapPiece(kPieceBytes);
}

// A place's row is known once the row it falls in is finished: before the
// unfinished row's start, a break yet to come may fall before it.
void Layout::wrapToPlace(std::size_t line, std::size_t column) {
    const Breaking& breaking = wrapped_.breaking;
    while (wrapped_.inPieces && (line > breaking.line || (line == breaking.line && column > breaking.rowStart.column)))
        wrapPiece(kPieceBytes);
}

// Tells, without decoding, that a line surely fits in one row: a line of
// printable ASCII is at most as wide as as many of the widest of them.
bool Layout::fitsOneRow(std::string_view bytes) const {
    if (static_cast<Fixed>(bytes.size()) * advances_.widestPrintableAscii() > wrapWidth_) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= ' ' && byte <= '~'; });
}

bool Layout::breakOn(Breaking& breaking, std::vector<std::size_t>& breaks, std::size_t bytes) {
    const ShownLine text = document_.shown(breaking.line);
    const auto* lineBytes = reinterpret_cast<const unsigned char*>(text.bytes().data());
    const Encoding encoding = text.encoding();
    const bool singleByte = text.singleByte();
    Point point = breaking.point;
    Point rowStart = breaking.rowStart;
    Point blankEnd = breaking.blankEnd;
    const std::size_t stop = text.size() - point.byte > bytes ? point.byte + bytes : text.size();
    bool done = false;
    while (point.byte < stop) {
        if (singleByte) {
            // A byte a character and a column: the row is filled at the speed
            // of a table look-up, up to the byte that does not fit or a tab,
            // which the general way below takes.
            std::size_t at = point.byte;
            Fixed x = point.x;
            while (at < stop) {
                const unsigned char byte = lineBytes[at];
                const Fixed after = x + advances_.ofByte(encoding, byte);
                if (byte == '\t' || (after > wrapWidth_ && at != rowStart.byte)) break;
                x = after;
                ++at;
                if (byte == ' ') blankEnd = {at, at, x};
            }
            point = {at, at, x};
            if (at >= stop) break;
        }
        Point next = point;
        bool blank;
        if (singleByte) {  // a byte a character: no decoding
            const unsigned char byte = lineBytes[point.byte];
            blank = byte == ' ' || byte == '\t';
            next.x = byte == '\t' ? advances_.tabStop(point.x) : point.x + advances_.ofByte(encoding, byte);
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
        if (breakAt.byte >= text.size()) {
            done = true;
            break;
        }
        breaks.push_back(breakAt.column);
        breakAt.x = 0;
        rowStart = blankEnd = point = breakAt;
    }
    breaking.point = point;
    breaking.rowStart = rowStart;
    breaking.blankEnd = blankEnd;
    return done || point.byte >= text.size();
}

}  // namespace toolkit::pane
