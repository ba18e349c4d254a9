/*
 * Keeps the pane's lines as bytes and translates between bytes, columns, positions and whole-text
 * offsets. Reading goes through shape(), which scans a whole line once and keeps the result in a
 * slot that other lines may take over; markAt() and characterAt() then walk only a short part of
 * the line. Offsets rest on starts_, a running sum of columns that lineStart() extends as far as
 * it is asked. Both caches describe the stored lines, so an edit has to drop what it makes stale,
 * while appending leaves them valid. Each edit returns the range it changed.
 */
#include "Document.h"

#include <algorithm>
#include <new>

#include "platform/toolkit/text/DisplayText.h"

namespace toolkit::pane {

namespace {

// `text` as its UTF-8 will show: a zero becomes the zero byte's symbol and a
// lone surrogate U+FFFD, so that the stored line shows what was typed.
void normalizeForStore(std::u16string& text) {
    // Each replacement is one unit for one unit, so the text's length, and with it the end that
    // replace() worked out beforehand, stays the same.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t& unit = text[i];
        if (unit == 0) {
            unit = kZeroByteSymbol;
        } else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Steps over the low half as well, which would otherwise be met next and taken for a
            // lone surrogate.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            unit = 0xFFFD;
        }
    }
}

}  // namespace

// Gives at least one piece, and an empty last one after a closing break: "a\r\nb\r" becomes "a",
// "b" and "".
std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> pieces(1);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit != u'\r' && unit != u'\n') continue;
        pieces.back().assign(text.substr(begin, i - begin));
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        begin = i + 1;
        pieces.emplace_back();
    }
    pieces.back().assign(text.substr(begin));
    return pieces;
}

std::string_view Document::bytes(std::size_t index) const noexcept {
    return index < lines_.size() ? lines_[index] : std::string_view();
}

const LineShape& Document::shape(std::size_t index) {
    ShapeSlot& slot = shapes_[index % kShapeSlots];
    if (slot.line != index) {
        // The slot claims no line while the scan can still throw, and gets its index only once the
        // shape is complete.
        slot.line = static_cast<std::size_t>(-1);
        try {
            slot.shape = shapeOf(lines_[index]);
        } catch (const std::bad_alloc&) {
            // The second try does without marks, the part whose size grows with the line; the
            // columns come out the same, and only look-ups in the line get slower.
            slot.shape = shapeOf(lines_[index], false);
            outOfMemory_ = true;
        }
        slot.line = index;
        ++shapesTaken_;
    }
    return slot.shape;
}

std::optional<Encoding> Document::knownEncoding(std::size_t index) const noexcept {
    const ShapeSlot& slot = shapes_[index % kShapeSlots];
    if (slot.line != index) return std::nullopt;
    return slot.shape.encoding;
}

ShownLine Document::shown(std::size_t index) {
    if (index >= lines_.size()) return {};
    return ShownLine(lines_[index], shape(index).encoding);
}

std::size_t Document::columns(std::size_t index) { return index < lines_.size() ? shape(index).columns : 0; }

Mark Document::markAt(std::size_t line, std::size_t column) {
    if (line >= lines_.size()) return {};
    const LineShape& lineShape = shape(line);
    column = std::min(column, lineShape.columns);
    if (lineShape.encoding != Encoding::Utf8) return {column, column};
    const auto& marks = lineShape.marks;
    // Finds the first mark past the column; the one before it, or the line's start, is the nearest
    // place to walk from.
    const auto after = std::upper_bound(marks.begin(), marks.end(), column,
                                        [](std::size_t c, const Mark& mark) { return c < mark.column; });
    Mark mark = after == marks.begin() ? Mark{} : *std::prev(after);
    const ShownLine text(lines_[line], Encoding::Utf8);
    while (mark.byte < text.size()) {
        const Character character = text.at(mark.byte);
        // Stops before a character that would pass the column: with a surrogate pair at columns 4
        // and 5, column 5 gives the mark at 4.
        if (mark.column + character.columns > column) break;
        mark.byte += character.bytes;
        mark.column += character.columns;
    }
    return mark;
}

// The counterpart of markAt(), searching the same marks by byte: both fields ascend together, so
// either can be halved. A byte inside a character of three bytes gives that character's first
// byte.
Mark Document::characterAt(std::size_t line, std::size_t byte) {
    if (line >= lines_.size()) return {};
    const LineShape& lineShape = shape(line);
    byte = std::min(byte, lines_[line].size());
    if (lineShape.encoding != Encoding::Utf8) return {byte, byte};
    const auto& marks = lineShape.marks;
    const auto after = std::upper_bound(marks.begin(), marks.end(), byte,
                                        [](std::size_t b, const Mark& mark) { return b < mark.byte; });
    Mark mark = after == marks.begin() ? Mark{} : *std::prev(after);
    const ShownLine text(lines_[line], Encoding::Utf8);
    while (mark.byte < text.size()) {
        const Character character = text.at(mark.byte);
        if (mark.byte + character.bytes > byte) break;
        mark.byte += character.bytes;
        mark.column += character.columns;
    }
    return mark;
}

Position Document::clamp(Position position) {
    if (position.line >= lines_.size()) return end();
    position.column = markAt(position.line, position.column).column;
    return position;
}

Position Document::end() {
    if (lines_.empty()) return {};
    return {lines_.size() - 1, columns(lines_.size() - 1)};
}

// Both ends are moved back to character starts, so a pair that `to` would cut in two is left out
// whole.
std::u16string Document::text(std::size_t line, std::size_t from, std::size_t to) {
    std::u16string result;
    if (line >= lines_.size() || from >= to) return result;
    const Mark begin = markAt(line, from);
    const Mark end = markAt(line, to);
    shown(line).appendText(begin.byte, end.byte, result);
    return result;
}

std::u16string Document::text(Position from, Position to, std::u16string_view separator) {
    from = clamp(from);
    to = clamp(to);
    std::u16string result;
    for (std::size_t line = from.line; line <= to.line && line < lines_.size(); ++line) {
        if (line != from.line) result += separator;
        const std::size_t begin = line == from.line ? from.column : 0;
        const std::size_t end = line == to.line ? to.column : columns(line);
        result += text(line, begin, end);
    }
    return result;
}

// Needs `line` to be 0 or an existing line. The first call for a far line reads every line before
// it that starts_ does not cover yet; later calls are a plain look-up.
std::uint64_t Document::lineStart(std::size_t line) {
    while (starts_.size() <= line) {
        const std::size_t known = starts_.size() - 1;
        // Shapes of lines on the way are not kept: they are measured once.
        const ShapeSlot& slot = shapes_[known % kShapeSlots];
        std::size_t width = slot.line == known ? slot.shape.columns : 0;
        if (slot.line != known) {
            width = shapeOf(lines_[known]).columns;
            ++shapesTaken_;
        }
        starts_.push_back(starts_.back() + width);
    }
    return starts_[line];
}

std::uint64_t Document::offsetOf(Position position, unsigned separatorUnits) {
    position = clamp(position);
    return lineStart(position.line) + std::uint64_t{separatorUnits} * position.line + position.column;
}

Position Document::positionAt(std::uint64_t offset, unsigned separatorUnits) {
    if (lines_.empty()) return {};
    // The last line that starts at or before `offset`, by halving.
    std::size_t low = 0;
    std::size_t high = lines_.size() - 1;
    while (low < high) {
        // Rounded up, so that with two lines left the later one is tried; rounded down, `low =
        // middle` would change nothing and the loop would not end.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (lineStart(middle) + std::uint64_t{separatorUnits} * middle <= offset) low = middle;
        else high = middle - 1;
    }
    const std::uint64_t start = lineStart(low) + std::uint64_t{separatorUnits} * low;
    return clamp({low, static_cast<std::size_t>(std::min<std::uint64_t>(offset - start, columns(low)))});
}

std::uint64_t Document::length(unsigned separatorUnits) { return offsetOf(end(), separatorUnits); }

void Document::forgetShapes() noexcept {
    for (ShapeSlot& slot : shapes_) {
        slot.line = static_cast<std::size_t>(-1);
        slot.shape = LineShape{};
    }
}

void Document::forgetOffsetsFrom(std::size_t line) noexcept {
    if (starts_.size() > line + 1) starts_.resize(line + 1);
}

TextChange Document::clear() {
    const Position oldEnd = lines_.empty() ? Position{} : Position{lines_.size() - 1, kLineEnd};
    lines_.clear();
    forgetShapes();
    // The single zero has to stay, since lineStart() builds each entry on the last one.
    starts_.assign(1, 0);
    return {{}, oldEnd, {}};
}

TextChange Document::appended(std::size_t linesBefore) const {
    // Lines before keep their bytes, so their shapes and offsets stay right.
    const Position start = linesBefore == 0 ? Position{} : Position{linesBefore - 1, kLineEnd};
    return {start, start, lines_.empty() ? Position{} : Position{lines_.size() - 1, kLineEnd}};
}

TextChange Document::append(LineStore&& lines) {
    // Taken before the store grows, as the change starts at the end of the old last line.
    const std::size_t before = lines_.size();
    lines_.append(std::move(lines));
    return appended(before);
}

TextChange Document::append(const LineStore& lines) {
    const std::size_t before = lines_.size();
    lines_.append(lines);
    return appended(before);
}

// Whole lines are replaced: the first piece gets what stood before `from` in its line, the last
// what stood after `to`. All of this is read and encoded before the store is touched, so running
// out of memory on the way leaves the lines as they were.
TextChange Document::replace(Position from, Position to, std::u16string_view text) {
    from = clamp(from);
    to = clamp(to);
    if (to < from) std::swap(from, to);
    std::vector<std::u16string> pieces = splitLines(text);
    const std::size_t newLines = pieces.size();
    const Position newEnd{from.line + newLines - 1, (newLines == 1 ? from.column : 0) + pieces.back().size()};
    pieces.front().insert(0, this->text(from.line, 0, from.column));
    pieces.back() += this->text(to.line, to.column, columns(to.line));
    std::vector<std::string> bytes;
    bytes.reserve(pieces.size());
    for (auto& piece : pieces) {
        normalizeForStore(piece);
        bytes.push_back(toUtf8(piece));
    }
    // An empty document has no line to replace, so the pieces go in as its first lines.
    lines_.replace(from.line, lines_.empty() ? 0 : to.line - from.line + 1, bytes);
    // Lines after the edit may have moved.
    forgetShapes();
    forgetOffsetsFrom(from.line);
    return {from, to, newEnd};
}

}  // namespace toolkit::pane
