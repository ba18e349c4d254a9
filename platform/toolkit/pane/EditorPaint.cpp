// What the editor shows: the rows in view, walked from their first visible
// character to their last, never further; the caret; places under the mouse.

#include <algorithm>
#include <new>

#include "Editor.h"

namespace toolkit::pane {

namespace {

constexpr int kCaretWidth = 1;

// A row's text, cut into runs that paint alike.
struct Run {
    // Counts from the row's x 0 and includes the width of a composition drawn before it; paint
    // adds the scroll origin only when it draws.
    Fixed x = 0;  // in the row
    std::u16string text;
    // A character of two columns has its whole width in its first entry and 0 in its second.
    std::vector<Fixed> advances;
    Role role = Role::Text;
};

}  // namespace

std::u16string Editor::rowText(std::size_t row) {
    const RowSpan span = layout_.rowSpan(row);
    return document_.text(span.line, span.begin, span.end);
}

Position Editor::positionAt(int x, int y, bool& atRowEnd) {
    const int height = advances_.rowHeight();
    // Rounds down above the top edge as well. With rows 16 pixels high, y -1 and y -16 are one row
    // up and y -17 is two; plain division would put y -1 in the first visible row.
    const std::int64_t offset = y >= 0 ? y / height : -((-std::int64_t{y} + height - 1) / height);
    // The clamp below needs this to be 0 or more, so there must be at least one row.
    const auto last = static_cast<std::int64_t>(rowCount()) - 1;
    const auto row = std::clamp(static_cast<std::int64_t>(firstVisibleRow()) + offset, std::int64_t{0}, last);
    const RowSpan span = layout_.rowSpan(static_cast<std::size_t>(row));
    return {span.line, layout_.columnAtX(span, Fixed{x} * kPixel - textLeft(), atRowEnd)};
}

Rect Editor::caretRect() {
    const std::size_t row = layout_.rowOf(caret_, caretAtRowEnd_);
    Fixed x = textLeft() + layout_.xInRow(layout_.rowSpan(row), caret_.column);
    // While text is being composed, the caret stands inside it, after the units that come before
    // the composition's cursor.
    for (std::size_t i = 0; i < compositionCursor_ && i < composition_.size(); ++i) x += advances_.of(composition_[i]);
    return boxInView(row, x, x, kCaretWidth);
}

Rect Editor::characterRect(Position position) {
    position = document_.clamp(position);
    // A column where a line wraps is both one row's end and the next one's start; false picks the
    // row that it starts, where its character is drawn.
    const std::size_t row = layout_.rowOf(position, false);
    const RowSpan span = layout_.rowSpan(row);
    const Fixed left = textLeft() + layout_.xInRow(span, position.column);
    const Position next = after(position);
    // At a line's or the document's end there is no character to measure, so the box gets no width
    // and marks only the place.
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
    // Rows outside the view stop two rows beyond it. With 30 visible rows of 16 pixels, a row 5000
    // further down gets top 512, which is 32 rows.
    const auto top = static_cast<int>(std::clamp<std::int64_t>(offset, -2, page + 2) * height);
    const auto clampX = [&](Fixed x) {
        return static_cast<int>(std::clamp<std::int64_t>(floorPixels(x), -2, std::int64_t{width_} + 2));
    };
    return {clampX(left), top, std::max(clampX(right) - clampX(left), minimumWidth), height};
}

// Gives one box for each row in view that has selected columns and is not scrolled out sideways.
// The span stops before `to`, and a `to` that lies before `from` makes it empty.
std::vector<Rect> Editor::boxesInView(Position from, Position to) {
    from = document_.clamp(from);
    to = std::max(from, document_.clamp(to));
    std::vector<Rect> boxes;
    const std::size_t top = firstVisibleRow();
    const std::size_t fromRow = layout_.rowOf(from, false);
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
        // Rows come in document order, so no later row can hold a part of the span either.
        if (rowStart >= to) break;
        const std::size_t begin = std::max(from, rowStart).column;
        const std::size_t end = to.line == span.line ? std::min(to.column, span.end) : span.end;
        if (end > begin) box(row, span, begin, end);
    }
    // An empty span, or one of line breaks alone: where it begins.
    if (boxes.empty() && fromRow >= top && fromRow <= last) box(fromRow, layout_.rowSpan(fromRow), from.column, from.column);
    return boxes;
}

// Each row is walked once to collect its runs and the selection's edges, and only then sent to the
// sink. Rows above `top` are skipped, but y still moves on past them.
void Editor::paint(PaintSink& sink, int top, int bottom, bool caretShown) {
    const int height = advances_.rowHeight();
    const Fixed origin = textLeft();  // the viewport's x of a row's x 0
    const Fixed visibleLeft = -origin;
    const Fixed visibleRight = Fixed{width_} * kPixel - origin;
    const Position start = selectionStart();
    const Position end = selectionEnd();
    const std::size_t rows = rowCount();
    // Without a composition this is one past the last row, which the loop below never meets.
    const std::size_t caretRow = composition_.empty() ? rows : layout_.rowOf(caret_, caretAtRowEnd_);
    int y = 0;
    std::vector<Run> runs;
    for (std::size_t row = firstVisibleRow(); row < rows && y < bottom; ++row, y += height) {
        if (y + height <= top) continue;
        try {
            const RowSpan span = layout_.rowSpan(row);
            // The selection's part of this row, as columns.
            std::size_t selectedBegin = span.begin;
            std::size_t selectedEnd = span.begin;
            bool lineEndSelected = false;
            if (start != end && span.line >= start.line && span.line <= end.line) {
                // A line's selection is cut to the row's own columns: columns 5 to 25 selected, in
                // a row that spans 10 to 20, give 10 to 20. A row outside the selection gets two
                // equal ends.
                selectedBegin = std::clamp(span.line == start.line ? start.column : 0, span.begin, span.end);
                selectedEnd = std::clamp(span.line == end.line ? end.column : span.end, span.begin, span.end);
                // The line break counts as selected when the selection goes on to a later line,
                // and it shows on the line's last row alone.
                lineEndSelected = span.line < end.line && span.lastOfLine;
            }
            const bool selects = selectedBegin < selectedEnd;
            const std::size_t compositionAt = row == caretRow ? caret_.column : static_cast<std::size_t>(-1);

            runs.clear();
            const ShownLine text = document_.shown(span.line);
            Point point = layout_.firstReaching(span, visibleLeft);
            Fixed shift = 0;  // the composition's width, once passed
            Fixed selectedLeft = -1;
            Fixed selectedRight = -1;
            // The selection began left of the view, where the walk does not go, so its fill starts
            // at the first character walked.
            if (selects && point.column > selectedBegin && point.column < selectedEnd) selectedLeft = point.x;
            const auto startRun = [&](Role role) {
                runs.push_back(Run{point.x + shift, {}, {}, role});
            };
            const auto roleAt = [&](std::size_t column) {
                return selects && column >= selectedBegin && column < selectedEnd ? Role::Selected : Role::Text;
            };
            // Inserts the composition in front of the character at the caret and moves the rest of
            // the row right by its width. Each column is tried once, so it cannot be inserted
            // twice.
            const auto composeHere = [&] {
                if (point.column != compositionAt) return;
                startRun(Role::Composition);
                for (const char16_t unit : composition_) {
                    runs.back().text += unit;
                    runs.back().advances.push_back(advances_.of(unit));
                    shift += runs.back().advances.back();
                }
                runs.push_back(Run{point.x + shift, {}, {}, roleAt(point.column)});
            };
            runs.push_back(Run{point.x, {}, {}, roleAt(point.column)});
            while (point.column < span.end && point.x + shift < visibleRight) {
                composeHere();
                if (selects && point.column == selectedBegin) selectedLeft = point.x + shift;
                if (selects && point.column == selectedEnd) selectedRight = point.x + shift;
                // This may leave a run without text, also when nothing is selected; such runs are
                // passed over when drawing.
                if (point.column == selectedBegin || point.column == selectedEnd) startRun(roleAt(point.column));
                const Character character = text.at(point.byte);
                Point next = point;
                layout_.step(text, next);
                // A tab draws nothing. Its width shows only in the x where the run after it
                // starts.
                if (character.code == U'\t') {
                    point = next;
                    startRun(roleAt(point.column));
                    continue;
                }
                Run& run = runs.back();
                appendUtf16(character.code, run.text);
                run.advances.push_back(next.x - point.x);
                if (character.columns == 2) run.advances.push_back(0);
                point = next;
            }
            // The loop ends before the row's last column is tried, so a caret at the row's end is
            // handled here.
            if (point.column == span.end) composeHere();
            if (selects && point.column == selectedEnd && selectedRight < 0) selectedRight = point.x + shift;
            // The walk ended at the right edge inside the selection, so the fill goes as far as
            // the walk did.
            if (selectedLeft >= 0 && selectedRight < 0) selectedRight = point.x + shift;
            if (lineEndSelected && point.column == span.end) {
                // The line end, shown as one blank.
                if (selectedLeft < 0) selectedLeft = point.x + shift;
                selectedRight = point.x + shift + advances_.of(U' ');
            }
            if (selectedLeft >= 0 && selectedRight > selectedLeft) {
                // Rounded outwards, so that pixels partly covered at either end are filled too.
                const auto left = floorPixels(origin + selectedLeft);
                const auto right = ceilPixels(origin + selectedRight);
                // Clipping to one pixel beyond each edge, before the cast, keeps very wide rows
                // within int.
                const auto clippedLeft = static_cast<int>(std::max<std::int64_t>(left, -1));
                const auto clippedRight = static_cast<int>(std::min<std::int64_t>(right, std::int64_t{width_} + 1));
                if (clippedRight > clippedLeft) sink.fillSelection({clippedLeft, y, clippedRight - clippedLeft, height});
            }
            // Drawn after the fill, so that the text lies on top of it.
            for (const Run& run : runs)
                if (!run.text.empty()) sink.drawText(origin + run.x, y + advances_.ascent(), run.text, run.advances, run.role);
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
