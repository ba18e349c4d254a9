// What the editor shows: the rows in view, walked from their first visible
// character to their last, never further; the caret; places under the mouse.

#include <algorithm>
#include <new>
#include <optional>

#include "Editor.h"

namespace toolkit::pane {

namespace {

constexpr int kCaretWidth = 1;
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
constexpr Fixed kBarHalf = kPixel;  // an empty mark inside a line: a bar two pixels wide

// A row's text, cut into runs that paint alike.
struct Run {
    Fixed x = 0;  // in the row
    std::u16string text;
    std::vector<Fixed> advances;
    Role role = Role::Text;
};

// The selection's part of a row, as columns.
struct RowSelection {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Can be set while any() is false: an empty line inside the selection has no columns but still
    // shows the blank.
    bool lineEnd = false;  // the line's end after the row, shown as one blank
    bool any() const noexcept { return begin < end; }
    Role roleAt(std::size_t column) const noexcept {
        return any() && column >= begin && column < end ? Role::Selected : Role::Text;
    }
};

RowSelection rowSelection(const RowSpan& span, Position start, Position end) {
    RowSelection selection{span.begin, span.begin, false};
    if (start != end && span.line >= start.line && span.line <= end.line) {
        selection.begin = std::clamp(span.line == start.line ? start.column : 0, span.begin, span.end);
        selection.end = std::clamp(span.line == end.line ? end.column : span.end, span.begin, span.end);
        selection.lineEnd = span.line < end.line && span.lastOfLine;
    }
    return selection;
}

// Cuts a row into runs from its first character in view to the view's right
// edge, with the composition where the caret is, and finds the row's x where
// the selected part begins and ends (< 0 where it is not in view). Its runs
// keep their memory from one row to the next.
class RowRuns {
public:
    // The edges are in row x, not viewport x. The composition is only viewed, so its string must
    // outlive this object and stay unchanged.
    RowRuns(Layout& layout, Advances& advances, std::u16string_view composition, Fixed visibleLeft, Fixed visibleRight)
        : layout_(layout),
          advances_(advances),
          composition_(composition),
          visibleLeft_(visibleLeft),
          visibleRight_(visibleRight) {}

    // `marks`: the marked stretches of the row's line.
    void walk(const ShownLine& text, const RowSpan& span, const RowSelection& selection, std::size_t compositionAt,
              const std::vector<ColumnSpan>& marks);
    const std::vector<Run>& runs() const noexcept { return runs_; }
    Fixed selectedLeft() const noexcept { return selectedLeft_; }
    Fixed selectedRight() const noexcept { return selectedRight_; }
    // The marks' boxes in view, from row x to row x.
    const std::vector<std::pair<Fixed, Fixed>>& markBoxes() const noexcept { return markBoxes_; }

private:
    Fixed x() const noexcept { return point_.x + shift_; }
    void startRun(Role role) { runs_.push_back(Run{x(), {}, {}, role}); }
    void composeHere(std::size_t compositionAt, const RowSelection& selection);
    void finishSelection(const RowSpan& span, const RowSelection& selection);
    // The marks that begin or end where the walk stands.
    void markHere(const RowSpan& span, const std::vector<ColumnSpan>& marks);
    void finishMarks(const RowSpan& span, const std::vector<ColumnSpan>& marks);

    Layout& layout_;
    Advances& advances_;
    std::u16string_view composition_;
    Fixed visibleLeft_;
    Fixed visibleRight_;
    std::vector<Run> runs_;
    Point point_;
    Fixed shift_ = 0;  // the composition's width, once passed
    Fixed selectedLeft_ = -1;
    Fixed selectedRight_ = -1;
    std::vector<std::pair<Fixed, Fixed>> markBoxes_;
    std::size_t nextMark_ = 0;  // the first of the line's marks not yet placed
    Fixed markLeft_ = -1;       // where the mark the walk is in began; < 0: in none
};

void RowRuns::walk(const ShownLine& text, const RowSpan& span, const RowSelection& selection, std::size_t compositionAt,
                   const std::vector<ColumnSpan>& marks) {
    runs_.clear();
    point_ = layout_.firstReaching(span, visibleLeft_);
    shift_ = 0;
    selectedLeft_ = selectedRight_ = -1;
    markBoxes_.clear();
    markLeft_ = -1;
    // Marks that end before the first character in view are passed; one
    // that goes on into it begins at its left.
    nextMark_ = 0;
    while (nextMark_ < marks.size() && marks[nextMark_].end <= point_.column &&
           (marks[nextMark_].begin < point_.column || marks[nextMark_].begin < span.begin))
        ++nextMark_;
    if (nextMark_ < marks.size() && marks[nextMark_].begin < point_.column && marks[nextMark_].end > point_.column)
        markLeft_ = point_.x;
    const bool selects = selection.any();
    if (selects && point_.column > selection.begin && point_.column < selection.end) selectedLeft_ = point_.x;
    startRun(selection.roleAt(point_.column));
    while (point_.column < span.end && x() < visibleRight_) {
        markHere(span, marks);
        composeHere(compositionAt, selection);
        if (selects && point_.column == selection.begin) selectedLeft_ = x();
        if (selects && point_.column == selection.end) selectedRight_ = x();
        if (point_.column == selection.begin || point_.column == selection.end)
            startRun(selection.roleAt(point_.column));
        const Character character = text.at(point_.byte);
        Point next = point_;
        layout_.step(text, next);
        if (character.code == U'\t') {
            point_ = next;
            startRun(selection.roleAt(point_.column));
            continue;
        }
        Run& run = runs_.back();
        appendUtf16(character.code, run.text);
        run.advances.push_back(next.x - point_.x);
        if (character.columns == 2) run.advances.push_back(0);
        point_ = next;
    }
    if (point_.column == span.end) composeHere(compositionAt, selection);
    finishSelection(span, selection);
    finishMarks(span, marks);
}

void RowRuns::markHere(const RowSpan& span, const std::vector<ColumnSpan>& marks) {
    const std::size_t column = point_.column;
    if (markLeft_ >= 0 && marks[nextMark_].end == column) {
        markBoxes_.emplace_back(markLeft_, x());
        markLeft_ = -1;
        ++nextMark_;
    }
    while (markLeft_ < 0 && nextMark_ < marks.size() && marks[nextMark_].begin == column) {
        if (marks[nextMark_].end > column) {
            markLeft_ = x();
            break;
        }
        // Nothing here, the other line has more: a narrow bar, or a blank's
        // width at the line's end. (Where a line wraps, the next row shows
        // what stands at the break.)
        if (column < span.end) markBoxes_.emplace_back(x() - kBarHalf, x() + kBarHalf);
        else if (span.lastOfLine) markBoxes_.emplace_back(x(), x() + advances_.of(U' '));
        ++nextMark_;
    }
}

// Where the walk stopped: the mark it is in goes to there, and at the row's
// end, marks that stand there are placed.
void RowRuns::finishMarks(const RowSpan& span, const std::vector<ColumnSpan>& marks) {
    if (point_.column == span.end) markHere(span, marks);
    if (markLeft_ >= 0) markBoxes_.emplace_back(markLeft_, x());
}

void RowRuns::composeHere(std::size_t compositionAt, const RowSelection& selection) {
    if (point_.column != compositionAt) return;
    startRun(Role::Composition);
    // Each unit is measured by itself, as in caretRect(), so the caret lands between the units
    // painted. Three units of 8 pixels move what follows by 3 * 8 * 64 = 1536.
    for (const char16_t unit : composition_) {
        runs_.back().text += unit;
        runs_.back().advances.push_back(advances_.of(unit));
        shift_ += runs_.back().advances.back();
    }
    startRun(selection.roleAt(point_.column));
}

// Where the walk stopped: the selection's right edge, when the walk did not
// pass it, and the blank of a selected line end.
void RowRuns::finishSelection(const RowSpan& span, const RowSelection& selection) {
    // The loop does not test the column it stops at, so a selection ending just there gets its
    // edge now. One that runs on past the view ends where the walk did.
    if (selection.any() && point_.column == selection.end && selectedRight_ < 0) selectedRight_ = x();
    if (selectedLeft_ >= 0 && selectedRight_ < 0) selectedRight_ = x();
    // On an empty line the left edge is still unset, and the blank alone makes the box: at x 0
    // with a space of 256 it runs from 0 to 256.
    if (selection.lineEnd && point_.column == span.end) {
        if (selectedLeft_ < 0) selectedLeft_ = x();
        selectedRight_ = x() + advances_.of(U' ');
    }
}

// The selection's box in a row of the view, `row`, from row x `left` to
// `right`; cut a pixel beyond the view's edges; none when it has no width.
std::optional<Rect> selectionRect(const Rect& row, Fixed origin, Fixed left, Fixed right) {
    if (left < 0 || right <= left) return std::nullopt;
    // Floor on the left and ceiling on the right take in pixels only partly covered: 100 to 200 in
    // 1/64 pixel becomes pixels 1 to 4, a width of 3.
    const auto clippedLeft = static_cast<int>(std::max<std::int64_t>(floorPixels(origin + left), -1));
    const auto clippedRight =
        static_cast<int>(std::min<std::int64_t>(ceilPixels(origin + right), std::int64_t{row.width} + 1));
    if (clippedRight <= clippedLeft) return std::nullopt;
    return Rect{clippedLeft, row.top, clippedRight - clippedLeft, row.height};
}

}  // namespace

std::u16string Editor::rowText(std::size_t row) {
    const RowSpan span = layout_.rowSpan(row);
    return document_.text(span.line, span.begin, span.end);
}

Position Editor::positionAt(int x, int y, bool& atRowEnd) {
    const int height = advances_.rowHeight();
    // Division truncates toward zero, so places above the view are rounded away from it by hand:
    // with rows of 20 pixels, y -1 and -20 give row -1, and y -21 gives -2.
    const std::int64_t offset = y >= 0 ? y / height : -((-std::int64_t{y} + height - 1) / height);
    const auto last = static_cast<std::int64_t>(rowCount()) - 1;
    // Places above or below the text fall on its first or last row. std::clamp needs last >= 0, so
    // rowCount() must be at least 1.
    const auto row = std::clamp(static_cast<std::int64_t>(firstVisibleRow()) + offset, std::int64_t{0}, last);
    const RowSpan span = layout_.rowSpan(static_cast<std::size_t>(row));
    return {span.line, layout_.columnAtX(span, Fixed{x} * kPixel - textLeft(), atRowEnd)};
}

Rect Editor::caretRect() {
    const std::size_t row = layout_.rowOf(caret_, caretAtRowEnd_);
    Fixed x = textLeft() + layout_.xInRow(layout_.rowSpan(row), caret_.column);
    // The caret stands at the input method's cursor inside the composition, not before it.
    for (std::size_t i = 0; i < compositionCursor_ && i < composition_.size(); ++i) x += advances_.of(composition_[i]);
    return boxInView(row, x, x, kCaretWidth);
}

Rect Editor::characterRect(Position position) {
    position = document_.clamp(position);
    const std::size_t row = layout_.rowOf(position, false);
    const RowSpan span = layout_.rowSpan(row);
    const Fixed left = textLeft() + layout_.xInRow(span, position.column);
    const Position next = after(position);
    // A width needs the next place to be in the same row: at a line's end it is on another line,
    // and at the text's end after() returns the same place.
    const Fixed right = next.line == position.line && next.column <= span.end && next != position
                            ? textLeft() + layout_.xInRow(span, next.column)
                            : left;
    return boxInView(row, left, right, 0);
}

// Far off rows and columns stay far off without overflowing int.
Rect Editor::boxInView(std::size_t row, Fixed left, Fixed right, int minimumWidth) {
    const auto offset = static_cast<std::int64_t>(row) - static_cast<std::int64_t>(firstVisibleRow());
    const std::int64_t page = static_cast<std::int64_t>(visibleRows());
    const int height = advances_.rowHeight();
    // With a page of 30 rows of 20 pixels, a row a million below counts as 32 and is put at 640
    // pixels.
    const auto top = static_cast<int>(std::clamp<std::int64_t>(offset, -2, page + 2) * height);
    const auto clampX = [&](Fixed x) {
        return static_cast<int>(std::clamp<std::int64_t>(floorPixels(x), -2, std::int64_t{width_} + 2));
    };
    return {clampX(left), top, std::max(clampX(right) - clampX(left), minimumWidth), height};
}

std::vector<Rect> Editor::boxesInView(Position from, Position to) {
    from = document_.clamp(from);
    to = std::max(from, document_.clamp(to));
    std::vector<Rect> boxes;
    const std::size_t top = firstVisibleRow();
    const std::size_t fromRow = layout_.rowOf(from, false);
    // Inclusive: with row 10 on top and 30 visible it is 39, or 24 when the text has 25 rows.
    const std::size_t last = std::min(top + visibleRows(), rowCount()) - 1;
    const Fixed right = Fixed{width_} * kPixel;
    const auto box = [&](std::size_t row, const RowSpan& span, std::size_t begin, std::size_t end) {
        const Fixed x = textLeft() + layout_.xInRow(span, begin);
        const Fixed w = textLeft() + layout_.xInRow(span, end);
        if (w >= 0 && x <= right) boxes.push_back(boxInView(row, std::max<Fixed>(0, x), std::min(right, w), 0));
    };
    for (std::size_t row = std::max(top, fromRow); row <= last; ++row) {
        const RowSpan span = layout_.rowSpan(row);
        const Position rowStart{span.line, span.begin};
        if (rowStart >= to) break;
        const std::size_t begin = std::max(from, rowStart).column;
        // Where `to` lies on a later line or row, the box runs to this row's end.
        const std::size_t end = to.line == span.line ? std::min(to.column, span.end) : span.end;
        if (end > begin) box(row, span, begin, end);
    }
    // An empty span, or one of line breaks alone: where it begins.
    if (boxes.empty() && fromRow >= top && fromRow <= last)
        box(fromRow, layout_.rowSpan(fromRow), from.column, from.column);
    return boxes;
}

void Editor::paint(PaintSink& sink, int top, int bottom, bool caretShown) {
    const int height = advances_.rowHeight();
    const Fixed origin = textLeft();  // the viewport's x of a row's x 0
    const Position start = selectionStart();
    const Position end = selectionEnd();
    const std::size_t rows = rowCount();
    const std::size_t caretRow = composition_.empty() ? rows : layout_.rowOf(caret_, caretAtRowEnd_);
    RowRuns walk(layout_, advances_, composition_, -origin, Fixed{width_} * kPixel - origin);
    int y = 0;
    for (std::size_t row = firstVisibleRow(); row < rows && y < bottom; ++row, y += height) {
        if (y + height <= top) continue;
        try {
            const RowSpan span = layout_.rowSpan(row);
            const RowSelection selection = rowSelection(span, start, end);
            walk.walk(document_.shown(span.line), span, selection, row == caretRow ? caret_.column : kNoColumn,
                      markedSpans(span.line));
            const Rect rowBox{0, y, width_, height};
            for (const auto& [left, right] : walk.markBoxes())
                if (const auto box = selectionRect(rowBox, origin, left, right)) sink.fillMark(*box);
            if (const auto box = selectionRect(rowBox, origin, walk.selectedLeft(), walk.selectedRight()))
                sink.fillSelection(*box);
            for (const Run& run : walk.runs())
                if (!run.text.empty())
                    sink.drawText(origin + run.x, y + advances_.ascent(), run.text, run.advances, run.role);
        } catch (const std::bad_alloc&) {
            changes_.outOfMemory = true;  // the row stays empty
        }
    }
    if (caretShown) {
        try {
            sink.drawCaret(caretRect());
        } catch (const std::bad_alloc&) {
            changes_.outOfMemory = true;
        }
    }
}

}  // namespace toolkit::pane
