/*
 * Keeps a text pane's caret, selection, edits and scroll offsets in step with a Document and the
 * Layout that breaks its lines into rows. A change of text reaches the document first, then the
 * layout, then caret and view as needed, and the listener last, so that a listener asking back
 * finds them all in agreement. The view is topRow_, a row number, and left_, an x within the rows.
 * Row numbers hold only for one layout, so whatever changes font, width or wrap goes through
 * relayout() and then clampScroll(). Nothing is painted here: methods set flags in changes_ for
 * the shell to collect.
 */
#include "Editor.h"

#include <algorithm>
#include <climits>

#include "WordClasses.h"

namespace toolkit::pane {

namespace {

constexpr int kLeftMargin = 2;  // keeps a caret at column 0 off the frame
// Set aside at the right edge, in the wrap width and in the sideways range alike, so that a caret
// after a row's last character still has room.
constexpr int kCaretWidth = 1;
// The most a scroll bar's value goes to; beyond it a step stands for more.
constexpr std::uint64_t kBarLimit = std::uint64_t{1} << 30;

// A bar over [0, range] with one step of the value standing for a whole
// number of `granule`s.
struct BarScale {
    std::uint64_t unit = 1;
    BarScale(std::uint64_t range, std::uint64_t granule) {
        // Rounds up, so that the scaled maximum stays within the limit: a range of 3 * 2^30 rows
        // with granule 1 gives unit 3 and a maximum of 2^30. A range within the limit keeps unit
        // 1, whatever the granule.
        if (range > kBarLimit) unit = granule * ((range + granule * kBarLimit - 1) / (granule * kBarLimit));
    }
    // The maximum rounds up and the value rounds down, so the value is at the maximum only when
    // the position is at the end of the range. With unit 3, range 10 gives maximum 4, and position
    // 9 gives value 3. Page and step never fall below 1, even when one unit is larger than either.
    ScrollBar bar(std::uint64_t range, std::uint64_t page, std::uint64_t position, std::uint64_t step = 1) const {
        ScrollBar bar;
        bar.step = static_cast<int>(std::clamp<std::uint64_t>(step / unit, 1, INT_MAX));
        bar.maximum = static_cast<int>((range + unit - 1) / unit);
        bar.page = static_cast<int>(std::clamp<std::uint64_t>(page / unit, 1, INT_MAX));
        bar.value = position >= range ? bar.maximum : static_cast<int>(position / unit);
        return bar;
    }
    // The inverse of bar(). The maximum maps to the exact end of the range, because multiplying it
    // back could overshoot: with unit 3 and range 10, value 4 means 10 and not 12.
    std::uint64_t position(int value, std::uint64_t range, int maximum) const {
        if (value >= maximum) return range;
        return std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(0, value)) * unit, range);
    }
};

}  // namespace

Editor::Editor(EditorHost& host) : host_(host) {}

// ---- Font, viewport, modes

void Editor::setFont(FontMetrics& metrics) {
    // The new advances must be in place before relayout(), and the layout must drop what it
    // measured with the old font. desiredX_ goes too, being an x among the old advances.
    advances_.reset(metrics);
    layout_.forgetAll();
    desiredX_ = -1;
    relayout();
    clampScroll();
    changes_.repaint = true;
}

void Editor::relayout() {
    // The width counts only in word wrap: a viewport of 100 pixels leaves 97 for text. At least
    // one pixel is kept, so a viewport not yet sized still gives a positive width.
    layout_.setWrap(wrap_, std::int64_t{std::max(1, width_ - kLeftMargin - kCaretWidth)} * kPixel);
}

void Editor::setViewport(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    // Keep the text at the top of the view there when its rows change.
    Position top;
    // A new width renumbers the rows in word wrap, so the top row is remembered as a place in the
    // text, read from the old layout here and turned back into a row after relayout(). If the top
    // row began at column 80 of a line, the row now holding column 80 becomes the top one.
    const bool keepTop = wrap_ && width != width_ && topRow_ > 0 && !document_.empty();
    if (keepTop) {
        const RowSpan span = layout_.rowSpan(topRow_);
        top = {span.line, span.begin};
    }
    width_ = width;
    height_ = height;
    relayout();
    if (keepTop) topRow_ = layout_.rowOf(top, false);
    clampScroll();
    changes_.repaint = true;
}

void Editor::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (readOnly) composition_.clear();
    changes_.repaint = true;
}

void Editor::setWordWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    // The flag tells apart two rows that share a column at a wrap, so it means nothing once the
    // rows break elsewhere. left_ is zeroed below because wrapped rows do not scroll sideways.
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    left_ = 0;
    relayout();
    clampScroll();
    ensureCaretVisible();
    changes_.repaint = true;
}

void Editor::layOutMore(std::chrono::steady_clock::duration budget) {
    constexpr std::size_t kStepBytes = 64 * 1024;  // well under a millisecond
    const auto until = std::chrono::steady_clock::now() + budget;
    // At least one step is taken whatever the budget, so repeated calls make progress even with a
    // budget of zero.
    do {
        layout_.wrapMore(kStepBytes);
    } while (layout_.wrapping() && std::chrono::steady_clock::now() < until);
    const std::size_t top = topRow_;
    clampScroll();  // the estimate may have been too high
    if (topRow_ != top) changes_.repaint = true;
}

// ---- Content

void Editor::notify(const TextChange& change) {
    // Forgets which line spans_ was worked out for, since its columns may have moved. This comes
    // before the listener, which may ask for marked spans at once.
    spansLine_ = static_cast<std::size_t>(-1);
    if (listener_) listener_(change);
}

void Editor::clear() { contentReplaced(document_.clear()); }

// The new store is filled before the old text is cleared, so running out of memory while filling
// it leaves the pane as it was. The two changes are merged into one, from the text's start to the
// old end and the new end, and the listener hears of a single replacement.
void Editor::setLines(const std::vector<std::string>& lines) {
    LineStore store;
    for (const auto& line : lines) store.append(line);
    const TextChange removed = document_.clear();
    const TextChange added = document_.append(std::move(store));
    contentReplaced({{}, removed.oldEnd, added.newEnd});
}

void Editor::contentReplaced(const TextChange& change) {
    // The marks were of the lines that went, in both panes of a pair.
    if (pairing_ && !pairing_->marks.empty()) {
        // The count is taken before clearing, as marksChanged() needs the range of pairs that had
        // marks.
        const std::size_t pairs = pairing_->marks.size();
        pairing_->marks.clear();
        marksChanged(0, pairs);
    }
    layout_.forgetAll();
    undo_.forget();
    caret_ = anchor_ = Position{};
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    dragging_ = false;
    composition_.clear();
    topRow_ = 0;
    left_ = 0;
    relayout();
    changes_.repaint = true;
    notify(change);
}

void Editor::append(LineStore&& lines) {
    if (lines.empty()) return;
    // Read before the append, while it is still the index the first new line will get.
    const std::size_t first = document_.lineCount();
    linesAppended(first, document_.append(std::move(lines)));
}

void Editor::append(const LineStore& lines) {
    if (lines.empty()) return;
    const std::size_t first = document_.lineCount();
    linesAppended(first, document_.append(lines));
}

void Editor::linesAppended(std::size_t first, const TextChange& change) {
    changes_.repaint = true;
    // No old lines are replaced, only new ones put in at `first`: three lines added to ten are
    // reported as (10, 0, 3). Rows above stay as they are, so caret and view need no adjusting.
    layout_.linesReplaced(first, 0, document_.lineCount() - first);
    notify(change);
}

void Editor::edit(Position from, Position to, std::u16string_view text, Undo::Kind kind) {
    from = document_.clamp(from);
    to = document_.clamp(to);
    if (to < from) std::swap(from, to);
    // Copied before the replacement, for the undo record. If memory runs out here, the text has
    // not been touched yet.
    std::u16string removed = document_.text(from, to, u"\n");
    const std::size_t oldLines = document_.empty() ? 0 : to.line - from.line + 1;
    const TextChange change = document_.replace(from, to, text);
    // The text has changed: caret, view and layout follow it whatever else fails.
    caret_ = anchor_ = change.newEnd;
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    changes_.repaint = changes_.userEdited = true;
    try {
        undo_.record(change.start, std::move(removed), document_.text(change.start, change.newEnd, u"\n"), kind);
    } catch (const std::bad_alloc&) {
        // Failing to record costs the undo and not the edit. An older record must go as well, as
        // its places belong to the text before this change.
        undo_.forget();
        changes_.outOfMemory = true;
    }
    // The layout has to learn of the new lines before the scroll limits and the caret's row are
    // asked for below.
    layout_.linesReplaced(change.start.line, oldLines, change.newEnd.line - change.start.line + 1);
    clampScroll();
    ensureCaretVisible();
    notify(change);
}

// ---- Caret and selection

void Editor::select(Position anchor, Position caret) {
    anchor_ = document_.clamp(anchor);
    caret_ = document_.clamp(caret);
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    ensureCaretVisible();
    changes_.repaint = true;
}

void Editor::selectAll() { select(Position{}, document_.end()); }

std::u16string Editor::selectedText(std::u16string_view separator) {
    if (!hasSelection()) return {};
    return document_.text(selectionStart(), selectionEnd(), separator);
}

// A character may take more than one column, so the step back is by the previous character's own
// columns: with a two-column character before column 5, the result is 3. At column 0 the line
// break is the character stepped over.
Position Editor::before(Position position) {
    if (position.column == 0)
        return position.line == 0 ? position : Position{position.line - 1, document_.columns(position.line - 1)};
    const Mark mark = document_.markAt(position.line, position.column);
    const ShownLine text = document_.shown(position.line);
    const std::size_t byte = text.before(mark.byte);
    return {position.line, mark.column - text.at(byte).columns};
}

Position Editor::after(Position position) {
    if (position.column >= document_.columns(position.line))
        return position.line + 1 < document_.lineCount() ? Position{position.line + 1, 0} : position;
    const Mark mark = document_.markAt(position.line, position.column);
    return {position.line, mark.column + document_.shown(position.line).at(mark.byte).columns};
}

// Skips blanks to the left, then one run of characters of a single class: in "foo bar" followed by
// two blanks, column 9 leads to column 4. It does not cross a line break and go on; from column 0
// it stops at the end of the line before.
Position Editor::wordLeft(Position position) {
    if (position.column == 0)
        return position.line == 0 ? position : Position{position.line - 1, document_.columns(position.line - 1)};
    const ShownLine text = document_.shown(position.line);
    Mark mark = document_.markAt(position.line, position.column);
    const auto previous = [&] {
        const std::size_t byte = text.before(mark.byte);
        return std::pair(byte, text.at(byte));
    };
    while (mark.byte > 0 && classOf(previous().second.code) == CharClass::Blank) {
        const auto [byte, character] = previous();
        mark = {byte, mark.column - character.columns};
    }
    if (mark.byte > 0) {
        const CharClass word = classOf(previous().second.code);
        while (mark.byte > 0 && classOf(previous().second.code) == word) {
            const auto [byte, character] = previous();
            mark = {byte, mark.column - character.columns};
        }
    }
    return {position.line, mark.column};
}

// Skips the run of the class at the position, then the blanks after it, so in "foo  bar" column 0
// leads to column 5. Starting on a blank, only blanks are skipped. The check for the line's end
// comes first because text.at() below needs a character to look at.
Position Editor::wordRight(Position position) {
    if (position.column >= document_.columns(position.line))
        return position.line + 1 < document_.lineCount() ? Position{position.line + 1, 0} : position;
    const ShownLine text = document_.shown(position.line);
    Mark mark = document_.markAt(position.line, position.column);
    const auto skip = [&](auto keepGoing) {
        while (mark.byte < text.size()) {
            const Character character = text.at(mark.byte);
            if (!keepGoing(classOf(character.code))) break;
            mark.byte += character.bytes;
            mark.column += character.columns;
        }
    };
    const CharClass word = classOf(text.at(mark.byte).code);
    if (word != CharClass::Blank) skip([word](CharClass c) { return c == word; });
    skip([](CharClass c) { return c == CharClass::Blank; });
    return {position.line, mark.column};
}

// Takes `to` as it is, without clamping, so callers must pass a place inside the text. It also
// drops desiredX_, which moveVertically() therefore sets again afterwards.
void Editor::moveCaret(Position to, bool extend, bool atRowEnd) {
    caret_ = to;
    if (!extend) anchor_ = to;
    caretAtRowEnd_ = atRowEnd;
    desiredX_ = -1;
    ensureCaretVisible();
    changes_.repaint = true;
}

Fixed Editor::caretX() {
    const RowSpan span = layout_.rowSpan(layout_.rowOf(caret_, caretAtRowEnd_));
    return layout_.xInRow(span, caret_.column);
}

void Editor::moveVertically(std::int64_t rows, bool extend) {
    const std::size_t row = layout_.rowOf(caret_, caretAtRowEnd_);
    // The first of several vertical moves takes x from the caret and later ones reuse it, so
    // passing through a short row does not pull the caret left for good.
    const Fixed x = desiredX_ >= 0 ? desiredX_ : caretX();
    const auto last = static_cast<std::int64_t>(rowCount()) - 1;
    const auto target = std::clamp(static_cast<std::int64_t>(row) + rows, std::int64_t{0}, last);
    const RowSpan span = layout_.rowSpan(static_cast<std::size_t>(target));
    bool atRowEnd = false;
    const std::size_t column = layout_.columnAtX(span, x, atRowEnd);
    moveCaret({span.line, column}, extend, atRowEnd);
    desiredX_ = x;
}

void Editor::selectWordAt(Position position) {
    const std::size_t columns = document_.columns(position.line);
    if (columns == 0) {
        moveCaret(position, false);
        return;
    }
    const ShownLine text = document_.shown(position.line);
    // At the line's end there is no character to the right, so the last one decides: in "foo bar",
    // column 7 looks at column 6 and selects columns 4 to 7. A run of blanks is selected like a
    // word.
    Mark begin = document_.markAt(position.line, std::min(position.column, columns - 1));
    const CharClass word = classOf(text.at(begin.byte).code);
    Mark end = begin;
    while (end.byte < text.size() && classOf(text.at(end.byte).code) == word) {
        const Character character = text.at(end.byte);
        end = {end.byte + character.bytes, end.column + character.columns};
    }
    while (begin.byte > 0) {
        const std::size_t byte = text.before(begin.byte);
        const Character character = text.at(byte);
        if (classOf(character.code) != word) break;
        begin = {byte, begin.column - character.columns};
    }
    anchor_ = {position.line, begin.column};
    caret_ = {position.line, end.column};
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    ensureCaretVisible();
    changes_.repaint = true;
}

// ---- Scrolling

std::size_t Editor::visibleRows() const noexcept {
    return static_cast<std::size_t>(std::max(1, height_ / advances_.rowHeight()));
}

// The greatest topRow_, at which the last row is the lowest whole one in view: 100 rows with 6
// visible give 94.
std::size_t Editor::verticalRange() {
    const std::size_t rows = rowCount();
    return rows > visibleRows() ? rows - visibleRows() : 0;
}

Fixed Editor::horizontalRange() {
    if (wrap_) return 0;
    const Fixed content = layout_.widest() + Fixed{kLeftMargin + kCaretWidth} * kPixel;
    return std::max<Fixed>(0, content - Fixed{width_} * kPixel);
}

Fixed Editor::textLeft() const noexcept { return Fixed{kLeftMargin} * kPixel - (wrap_ ? 0 : left_); }

// Bounded again because the row count is partly an estimate during wrapping and can fall below
// topRow_ before clampScroll() next runs.
std::size_t Editor::firstVisibleRow() { return std::min(topRow_, rowCount() - 1); }

void Editor::clampScroll() {
    topRow_ = std::min(topRow_, verticalRange());
    if (left_ > 0) left_ = std::min(left_, horizontalRange());
}

void Editor::settleSideways() {
    if (wrap_) return;
    // Must come before horizontalRange(), since walking the line can change the widest width that
    // the range is computed from.
    layout_.reach(left_ + Fixed{width_} * kPixel);
    left_ = std::clamp<Fixed>(left_, 0, horizontalRange());
}

void Editor::scrollRows(std::int64_t rows) {
    const auto target = std::clamp(static_cast<std::int64_t>(topRow_) + rows, std::int64_t{0},
                                   static_cast<std::int64_t>(verticalRange()));
    if (static_cast<std::size_t>(target) == topRow_) return;
    topRow_ = static_cast<std::size_t>(target);
    changes_.repaint = true;
}

void Editor::scrollPixels(std::int64_t pixels) {
    if (wrap_) return;
    const Fixed target = std::clamp<Fixed>(left_ + pixels * kPixel, 0, horizontalRange());
    if (target == left_) return;
    left_ = target;
    settleSideways();
    changes_.repaint = true;
}

ScrollBar Editor::verticalBar() {
    const std::size_t range = verticalRange();
    return BarScale(range, 1).bar(range, visibleRows(), topRow_);
}

ScrollBar Editor::horizontalBar() {
    // Works in whole pixels, rounding the range up so that a last fraction of a pixel can still be
    // scrolled to; scrollHorizontallyTo() cuts the result back to the exact range. The granule is
    // an average character's width, so an arrow moves by about one character.
    const auto range = static_cast<std::uint64_t>(ceilPixels(horizontalRange()));
    const auto granule = static_cast<std::uint64_t>(std::max<std::int64_t>(1, floorPixels(advances_.average())));
    return BarScale(range, granule)
        .bar(range, static_cast<std::uint64_t>(width_), static_cast<std::uint64_t>(floorPixels(left_)), granule);
}

void Editor::scrollVerticallyTo(int value) {
    const std::size_t range = verticalRange();
    const BarScale scale(range, 1);
    // Only the maximum is used here, and it depends on the range alone, so the page and position
    // passed are arbitrary.
    const auto target = static_cast<std::size_t>(scale.position(value, range, scale.bar(range, 1, 0).maximum));
    if (target == topRow_) return;
    topRow_ = target;
    changes_.repaint = true;
}

void Editor::scrollHorizontallyTo(int value) {
    if (wrap_) return;
    const Fixed fullRange = horizontalRange();
    const auto range = static_cast<std::uint64_t>(ceilPixels(fullRange));
    const auto granule = static_cast<std::uint64_t>(std::max<std::int64_t>(1, floorPixels(advances_.average())));
    // Must use the same range and granule as horizontalBar(), or a value from the bar would be
    // read at another scale.
    const BarScale scale(range, granule);
    const std::uint64_t pixels = scale.position(value, range, scale.bar(range, 1, 0).maximum);
    const Fixed target = std::min(static_cast<Fixed>(pixels) * kPixel, fullRange);
    if (target == left_) return;
    left_ = target;
    settleSideways();
    changes_.repaint = true;
}

// Scrolls no further than needed: with 6 rows visible from row 10, a caret on row 20 makes row 15
// the top. It leaves the repaint flag to its callers.
void Editor::ensureCaretVisible() {
    const std::size_t row = layout_.rowOf(caret_, caretAtRowEnd_);
    const std::size_t page = visibleRows();
    if (row < topRow_) topRow_ = row;
    else if (row >= topRow_ + page) topRow_ = row - page + 1;
    if (!wrap_) bringSidewaysIntoView(caretX());
}

// x is measured within the row, like left_. With 300 pixels for text and left_ at 0, an x of 301
// moves left_ to 101, which leaves 100 pixels to the right of the caret.
void Editor::bringSidewaysIntoView(Fixed x) {
    const Fixed width = Fixed{std::max(1, width_ - kLeftMargin - kCaretWidth)} * kPixel;
    // Jump by a good part of the width, so that typing on does not scroll at every key.
    if (x < left_) left_ = std::max<Fixed>(0, x - width / 3);
    else if (x > left_ + width) left_ = x - width * 2 / 3;
    else return;
    settleSideways();
}

void Editor::scrollIntoView(Position position, bool toTop) {
    position = document_.clamp(position);
    const std::size_t row = layout_.rowOf(position, false);
    const std::size_t page = visibleRows();
    // For the last place in view, row 20 with 6 rows visible gives top row 15, while row 3 gives
    // 0, as there are too few rows above it. Near the text's end clampScroll() may leave a row
    // asked for at the top further down.
    topRow_ = toTop ? row : row + 1 >= page ? row + 1 - page : 0;
    clampScroll();
    if (!wrap_) bringSidewaysIntoView(layout_.xInRow(layout_.rowSpan(row), position.column));
    changes_.repaint = true;
}

}  // namespace toolkit::pane
