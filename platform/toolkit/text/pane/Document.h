#pragma once
// The pane's text: lines of bytes in a LineStore, read through their shapes
// (Characters.h), with places given as a line and a column. Lines are
// decoded only in the parts asked for. Edited lines are stored as the UTF-8
// of what they show.

#include <array>
#include <compare>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Characters.h"
#include "platform/toolkit/text/LineStore.h"

namespace toolkit::pane {

// A place between two characters: a line, and a column counted in UTF-16
// units of the line as shown. It never falls inside a surrogate pair.
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    friend auto operator<=>(const Position&, const Position&) = default;
};

// A column that stands for the end of its line, whatever its length.
inline constexpr std::size_t kLineEnd = static_cast<std::size_t>(-1);

// A change of the text: what stood from `start` to `oldEnd` now stands from
// `start` to `newEnd`. Appending and clearing, which must not read the lines
// they take or drop, give kLineEnd columns; clamp() resolves them.
struct TextChange {
    Position start;
    Position oldEnd;
    Position newEnd;
};

class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::size_t lineCount() const noexcept { return lines_.size(); }
    bool empty() const noexcept { return lines_.empty(); }
    const LineStore& lines() const noexcept { return lines_; }
    // The bytes of line `index`; empty past the end.
    std::string_view bytes(std::size_t index) const noexcept;

    // The shape of line `index` (< lineCount()), kept for the lines in use.
    const LineShape& shape(std::size_t index);
    // The encoding of line `index` where its shape is kept; none otherwise.
    std::optional<Encoding> knownEncoding(std::size_t index) const noexcept;
    // How many times a whole line has been read for its shape.
    std::size_t shapesTaken() const noexcept { return shapesTaken_; }
    // A line's marks did not fit in memory; this says so once.
    bool takeOutOfMemory() noexcept { return std::exchange(outOfMemory_, false); }
    ShownLine shown(std::size_t index);
    std::size_t columns(std::size_t index);  // 0 past the end

    // The character start at or before `column` (clamped to the line), with
    // its byte offset.
    Mark markAt(std::size_t line, std::size_t column);
    // The start of the character that holds byte `byte` (clamped to the
    // line), with its column.
    Mark characterAt(std::size_t line, std::size_t byte);
    // `position` moved into the text: a column inside its line and not
    // inside a pair; past the last line, the text's end.
    Position clamp(Position position);
    Position end();  // past the last character
    // The shown text of a line from column `from` to column `to`.
    std::u16string text(std::size_t line, std::size_t from, std::size_t to);
    // The shown text between two places, lines joined with `separator`.
    std::u16string text(Position from, Position to, std::u16string_view separator);

    // Whole-text offsets, counting `separatorUnits` units for each line
    // break (2 for "\r\n", 1 for "\n").
    std::uint64_t offsetOf(Position position, unsigned separatorUnits);
    Position positionAt(std::uint64_t offset, unsigned separatorUnits);
    std::uint64_t length(unsigned separatorUnits);

    // Content. Each returns the change it made.
    TextChange clear();
    TextChange append(LineStore&& lines);  // takes the lines over
    TextChange append(const LineStore& lines);
    // Replaces the text from `from` to `to` (clamped, in order) with `text`,
    // whose "\r\n", "\n" and "\r" break lines.
    TextChange replace(Position from, Position to, std::u16string_view text);

private:
    struct ShapeSlot {
        std::size_t line = static_cast<std::size_t>(-1);
        LineShape shape;
    };
    static constexpr std::size_t kShapeSlots = 512;  // line i may sit in slot i % kShapeSlots

    TextChange appended(std::size_t linesBefore) const;
    void forgetShapes() noexcept;
    void forgetOffsetsFrom(std::size_t line) noexcept;
    std::uint64_t lineStart(std::size_t line);  // Σ columns of the lines before

    LineStore lines_;
    std::array<ShapeSlot, kShapeSlots> shapes_{};
    std::size_t shapesTaken_ = 0;
    bool outOfMemory_ = false;
    // starts_[i]: the columns of lines 0..i-1; known for i < starts_.size().
    std::vector<std::uint64_t> starts_{0};
};

// Splits at "\r\n", "\n" and "\r".
std::vector<std::u16string> splitLines(std::u16string_view text);

}  // namespace toolkit::pane
