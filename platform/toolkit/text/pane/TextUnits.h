#pragma once
// The pieces of a pane's text that screen readers read and move by, and the
// moves of a span of text by them as readers ask for them (a document's
// text ranges): characters, a line break being one; words as Ctrl+Left and
// Ctrl+Right step, a word with the blanks after it, and a line break on its
// own; lines as the pane shows them (rows); paragraphs, the lines of the
// text; and the whole text.
//
// Places are clamped into the text first: a span kept by a reader while the
// text changed stays inside it.

#include <optional>

#include "Editor.h"

namespace toolkit::pane {

enum class TextUnit { Character, Word, Line, Paragraph, Document };

// The text from `start` to `end`; empty where they meet.
struct Span {
    Position start;
    Position end;
    bool empty() const noexcept { return start == end; }
    friend bool operator==(const Span&, const Span&) = default;
};

class TextUnits {
public:
    explicit TextUnits(Editor& editor) : editor_(editor), document_(editor.document()) {}

    // Where the unit that holds `position` begins: the place itself where a
    // unit begins there, and the end of the text at its end.
    Position unitStart(Position position, TextUnit unit);
    // Where the unit after the one that holds `position` begins; none after
    // the last. An empty last line is a line, and a paragraph, of its own.
    std::optional<Position> nextUnit(Position position, TextUnit unit);
    // Where the unit before the one that holds `position` begins.
    std::optional<Position> previousUnit(Position position, TextUnit unit);
    // The end of the unit that holds `position`.
    Position unitEnd(Position position, TextUnit unit) { return nextUnit(position, unit).value_or(document_.end()); }

    // The unit that holds the span's start.
    Span enclosing(Span span, TextUnit unit);
    // An empty span moves by `count` units (backwards when negative) to
    // their boundaries, the end of the text among them; any other first
    // shrinks to the start of the unit of its start and then moves from
    // unit to unit, ending as one unit. Where the text ends first it moves
    // as far as it can; a span that cannot move at all stays as it is.
    // Returns the units moved, negative backwards.
    int move(Span& span, TextUnit unit, int count);
    // Moves one end of the span by `count` unit boundaries; an end that
    // passes the other takes it along. Returns the boundaries moved.
    int moveEnd(Span& span, bool theEnd, TextUnit unit, int count);

private:
    Position clamped(Position position) { return document_.clamp(position); }
    // The next and the previous unit boundary; the place itself at either
    // end of the text.
    Position nextBoundary(Position position, TextUnit unit);
    Position previousBoundary(Position position, TextUnit unit);
    Position rowStart(std::size_t row);

    Editor& editor_;
    Document& document_;
};

}  // namespace toolkit::pane
