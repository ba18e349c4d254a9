#pragma once
// Rows and the places in them. A row is a line, or in word wrap a piece of
// one; x runs from the start of the line without wrap and from the start of
// the row in word wrap. A line is walked only as far as a question about it
// needs: without wrap, points every kPointStride columns of the walked part
// let the next walk start near where it is going. In word wrap, lines are
// broken into rows a piece at a time (wrapMore()), so that a text of many
// megabytes never holds the caller long: rows not yet broken are counted
// by estimate, and a question about one breaks the lines as far as it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <utility>
#include <vector>

#include "Advances.h"
#include "Document.h"
#include "platform/toolkit/text/PairMarks.h"

namespace toolkit::pane {

struct RowSpan {
    std::size_t line = 0;
    std::size_t begin = 0;   // first column
    std::size_t end = 0;     // column past the last
    bool lastOfLine = true;  // the row ends its line
};

// A character start and its x.
struct Point {
    std::size_t byte = 0;
    std::size_t column = 0;
    Fixed x = 0;
};

class Layout {
public:
    Layout(Document& document, Advances& advances) : document_(document), advances_(advances) {}

    // In word wrap, rows break where they would be wider than `width`.
    void setWrap(bool wrap, Fixed width);

    // The layout of the other pane of a pair (Editor::pairWith), whose line
    // k pairs with line k here, and the marks that tell how many bytes each
    // pair's lines begin with alike. A walk of a line of one character a
    // byte takes over what the twin walked of that beginning, where the
    // twin shows it alike, instead of adding it up again.
    void setTwin(Layout* twin, const PairMarks* marks) noexcept {
        twin_ = twin;
        twinMarks_ = marks;
    }
    bool wraps() const noexcept { return wrap_; }
    Fixed wrapWidth() const noexcept { return wrapWidth_; }

    // What the layout knows of the lines goes: the content was replaced, or
    // the font changed.
    void forgetAll() noexcept;
    // Lines [first, first + oldCount) became [first, first + newCount);
    // lines before them are untouched.
    void linesReplaced(std::size_t first, std::size_t oldCount, std::size_t newCount);

    // Word wrap only: whether lines are left to break, and breaking about
    // `bytes` more of them. Until none are left, rowCount() is an estimate.
    bool wrapping() const noexcept { return wrap_ && wrapped_.current && wrapped_.inPieces; }
    void wrapMore(std::size_t bytes);

    std::size_t rowCount();
    RowSpan rowSpan(std::size_t row);
    // The row of a place; at a break, the row that ends there when
    // `atRowEnd`, else the one that begins there.
    std::size_t rowOf(Position position, bool atRowEnd);

    // x of `column` in the row (clamped to it).
    Fixed xInRow(const RowSpan& span, std::size_t column);
    // The column nearest to x; `atRowEnd` tells that it is the end of a row
    // that the next row goes on from.
    std::size_t columnAtX(const RowSpan& span, Fixed x, bool& atRowEnd);
    // The first character of the row that reaches right of `left`, or the
    // row's end.
    Point firstReaching(const RowSpan& span, Fixed left);
    // Moves `point` past the character at it, in `text`.
    void step(const ShownLine& text, Point& point) {
        const Character character = text.at(point.byte);
        point.x = character.code == U'\t' ? advances_.tabStop(point.x) : point.x + advances_.of(character.code);
        point.byte += character.bytes;
        point.column += character.columns;
    }

    // How wide the lines are, without wrap: the widest measured so far, or
    // more. The longest line in bytes is measured first; when it is so long
    // that measuring it would cost more than showing it, a bound of its
    // width stands in until a walk reaches its end.
    Fixed widest();
    // Walks the line that a bound stands for as far as x, so that a view
    // there finds out whether the line ends before it.
    void reach(Fixed x);
    // Columns walked in all, to show that walks go as far as asked only.
    std::uint64_t columnsWalked() const noexcept { return columnsWalked_; }
    // Without wrap: the whole width of a line.
    Fixed lineWidth(std::size_t line);
    // A line that ran out of memory while being laid out is shown unbroken;
    // this says so once.
    bool takeOutOfMemory() noexcept { return std::exchange(outOfMemory_, false); }

private:
    static constexpr std::size_t kPointStride = 1024;       // columns between points
    static constexpr std::size_t kSlots = 256;              // line i may sit in slot i % kSlots
    static constexpr std::size_t kPairedBytes = 64 * 1024;  // a walk this long adds up two bytes a look-up

    // What has been walked of a line without wrap.
    struct Walked {
        std::size_t line = static_cast<std::size_t>(-1);
        std::vector<Point> points;  // every kPointStride columns of [0, reached), ascending
        Point reached;              // the walk got this far
        bool complete = false;      // reached is the line's end
        bool pointless = false;     // out of memory for more points: walks start further back
    };

    // How far breaking a line has got.
    struct Breaking {
        std::size_t line = 0;
        std::size_t firstBreak = 0;  // the index in breaks of the line's first
        Point point;                 // the next character to place
        Point rowStart;              // where the unfinished row began
        Point blankEnd;              // just past its last blank; rowStart when it has none
    };

    // Word wrap: line i begins on row firstRow[i]; firstRow[lineCount] is
    // the row count. Line i's breaks, the columns its later rows begin at,
    // are breaks[firstRow[i] - i, firstRow[i + 1] - i - 1).
    // In pieces, only the lines before breaking.line are broken: firstRow
    // ends with the entry of breaking.line, whose breaks so far end breaks;
    // the lines after it are not broken yet.
    struct Wrapped {
        bool current = false;
        bool unbroken = false;  // out of memory: a row for each line
        std::vector<std::size_t> firstRow{0};
        std::vector<std::size_t> breaks;
        bool inPieces = false;
        Breaking breaking;
        std::uint64_t bytesAfter = 0;  // of the lines after breaking.line
    };

    // Where a walk stops: at the first point at or past either.
    struct Target {
        std::size_t column = static_cast<std::size_t>(-1);
        Fixed x = INT64_MAX;
        bool reached(const Point& point) const noexcept { return point.column >= column || point.x >= x; }
    };

    Walked& walked(std::size_t line);
    // Walks on until the target or the end; returns the last point.
    Point walkOn(Walked& walk, Target target);
    void walkSingleBytes(Walked& walk, const ShownLine& text, Point& point, Target target);
    void adoptTwinsWalk(Walked& walk, const ShownLine& text);
    Point startFor(Walked& walk, std::size_t column);  // a point at or before `column`
    Point startForX(Walked& walk, Fixed x);            // a point at or before x
    void addPoint(Walked& walk, const Point& point) noexcept;
    Point rowStart(const RowSpan& span);
    void noteWidth(Fixed x) noexcept { widest_ = std::max(widest_, x); }

    void ensureWrapped();
    // Breaks the lines from `line` on in pieces, the first of them now.
    void startPieces(std::size_t line);
    void wrapPiece(std::size_t bytes);
    std::size_t knownRows() const noexcept;  // rows broken, in pieces
    std::size_t estimatedRows() const noexcept;
    std::size_t rowsOf(std::uint64_t bytes) const noexcept;  // by estimate
    // In pieces: breaks on until `row` is known, or the lines before `line`
    // and `line` up to `column`.
    void wrapToRow(std::size_t row);
    void wrapToPlace(std::size_t line, std::size_t column);
    // Breaks on from where `breaking` got, for about `bytes` bytes; whether
    // the line is done.
    bool breakOn(Breaking& breaking, std::vector<std::size_t>& breaks, std::size_t bytes);
    bool fitsOneRow(std::string_view bytes) const;
    RowSpan wrappedSpan(std::size_t row);

    Document& document_;
    Advances& advances_;
    bool wrap_ = false;
    Fixed wrapWidth_ = kPixel;
    std::array<Walked, kSlots> walked_{};
    Wrapped wrapped_;
    Fixed widest_ = 0;              // of what was walked
    bool longestMeasured_ = false;  // or bounded
    static constexpr std::size_t kBoundedBytes = std::size_t{1} << 20;
    std::size_t boundedLine_ = static_cast<std::size_t>(-1);  // a line whose width is bounded, not measured
    Fixed bound_ = 0;
    std::uint64_t columnsWalked_ = 0;
    bool outOfMemory_ = false;
    Layout* twin_ = nullptr;
    const PairMarks* twinMarks_ = nullptr;
};

}  // namespace toolkit::pane
