/*
 * Finds where units of text begin and moves spans by them, asking the editor for characters, words
 * and rows and the document for lines. unitStart(), nextUnit() and previousUnit() are the base,
 * the latter two giving none where the text runs out. nextBoundary() and previousBoundary() turn
 * that none into a place, so move() and moveEnd() can step until the place no longer changes.
 * Nothing about the text is kept here between calls.
 */
#include "TextUnits.h"

#include <cstdlib>

namespace toolkit::pane {

Position TextUnits::rowStart(std::size_t row) {
    const RowSpan span = editor_.rowSpan(row);
    return {span.line, span.begin};
}

Position TextUnits::unitStart(Position position, TextUnit unit) {
    position = clamped(position);
    switch (unit) {
    case TextUnit::Character: return position;
    case TextUnit::Word: {
        // A word begins where stepping back and on again comes back to.
        const Position back = editor_.wordLeft(position);
        if (back == position) return position;
        // In "ab cd", column 4 steps back to 3 and on to 5, past it, so its word begins at 3.
        // Column 3 steps back to 0 and on to 3, so it begins a word itself.
        const Position on = editor_.wordRight(back);
        return on <= position ? on : back;
    }
    case TextUnit::Line: return rowStart(editor_.rowOf(position));
    case TextUnit::Paragraph: return {position.line, 0};
    case TextUnit::Document: break;
    }
    return {};
}

std::optional<Position> TextUnits::nextUnit(Position position, TextUnit unit) {
    position = clamped(position);
    const Position end = document_.end();
    const auto before = [&](Position next) -> std::optional<Position> {
        // For characters and words, the end of the text begins no unit. Lines and paragraphs don't
        // pass through here, because an empty last line begins at that end and still counts.
        if (next == position || next >= end) return std::nullopt;
        return next;
    };
    switch (unit) {
    case TextUnit::Character: return before(editor_.after(position));
    case TextUnit::Word: return before(editor_.wordRight(position));
    case TextUnit::Line: {
        const std::size_t row = editor_.rowOf(position);
        if (row + 1 >= editor_.rowCount()) return std::nullopt;
        return rowStart(row + 1);
    }
    case TextUnit::Paragraph:
        if (position.line + 1 >= document_.lineCount()) return std::nullopt;
        return Position{position.line + 1, 0};
    case TextUnit::Document: break;
    }
    return std::nullopt;
}

std::optional<Position> TextUnits::previousUnit(Position position, TextUnit unit) {
    const Position start = unitStart(position, unit);
    switch (unit) {
    case TextUnit::Character:
    case TextUnit::Word: {
        // Stepping back from the unit's start, not from `position`, keeps a place inside a word
        // from yielding its own word.
        const Position back = unit == TextUnit::Word ? editor_.wordLeft(start) : editor_.before(start);
        if (back == start) return std::nullopt;
        return back;
    }
    case TextUnit::Line: {
        const std::size_t row = editor_.rowOf(start);
        if (row == 0) return std::nullopt;
        return rowStart(row - 1);
    }
    case TextUnit::Paragraph:
        if (start.line == 0) return std::nullopt;
        return Position{start.line - 1, 0};
    case TextUnit::Document: break;
    }
    return std::nullopt;
}

Position TextUnits::nextBoundary(Position position, TextUnit unit) {
    return nextUnit(position, unit).value_or(document_.end());
}

Position TextUnits::previousBoundary(Position position, TextUnit unit) {
    position = clamped(position);
    const Position start = unitStart(position, unit);
    // From inside a unit, its own start is the first boundary back: in "ab cd", column 4 goes to
    // 3, then to 0, and stays there.
    if (start < position) return start;
    return previousUnit(position, unit).value_or(position);
}

Span TextUnits::enclosing(Span span, TextUnit unit) {
    const Position start = unitStart(span.start, unit);
    return {start, unitEnd(start, unit)};
}

int TextUnits::move(Span& span, TextUnit unit, int count) {
    if (count == 0) return 0;
    const bool forwards = count > 0;
    const int wanted = std::abs(count);
    int moved = 0;
    // The clamped ends are compared, so a span whose ends fall together after the text shrank
    // moves as an empty one.
    if (clamped(span.start) == clamped(span.end)) {
        Position at = clamped(span.start);
        for (; moved < wanted; ++moved) {
            const Position next = forwards ? nextBoundary(at, unit) : previousBoundary(at, unit);
            if (next == at) break;
            at = next;
        }
        if (moved > 0) span = {at, at};
    } else {
        // Going to the unit's start is not counted as a move. In "ab cd", the span from 1 to 4
        // moved by one word starts at 0, goes to 3 and becomes 3 to 5; asked for two, it does the
        // same and returns 1.
        Position at = unitStart(span.start, unit);
        for (; moved < wanted; ++moved) {
            const std::optional<Position> next = forwards ? nextUnit(at, unit) : previousUnit(at, unit);
            if (!next) break;
            at = *next;
        }
        if (moved > 0) span = {at, unitEnd(at, unit)};
    }
    return forwards ? moved : -moved;
}

int TextUnits::moveEnd(Span& span, bool theEnd, TextUnit unit, int count) {
    const bool forwards = count > 0;
    const int wanted = std::abs(count);
    Position at = clamped(theEnd ? span.end : span.start);
    int moved = 0;
    for (; moved < wanted; ++moved) {
        const Position next = forwards ? nextBoundary(at, unit) : previousBoundary(at, unit);
        if (next == at) break;
        at = next;
    }
    // Unlike in move(), both ends are written back clamped even when nothing moved.
    span.start = clamped(span.start);
    span.end = clamped(span.end);
    (theEnd ? span.end : span.start) = at;
    // The end left behind is pulled along, so the span never runs backwards: in "ab cd", moving
    // the start of 0 to 3 by two words takes it to 5, and the end follows, leaving an empty span.
    if (span.start > span.end) (theEnd ? span.start : span.end) = at;
    return forwards ? moved : -moved;
}

}  // namespace toolkit::pane
