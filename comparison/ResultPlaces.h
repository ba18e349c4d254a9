#pragma once
// The five places of the main window that a comparison run writes to, and
// the one a report adds, which takes each differing pair with its number.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/memory/LineBytes.h"

namespace comparison {

// A pane of lines. Texts are bytes: lines of the input files as read, and
// the program's own texts in UTF-8.
class LinePane {
public:
    virtual void clear() = 0;
    // The line becomes the new last line of the pane.
    virtual void appendLine(std::string_view line) = 0;
    // The same, for a line the caller has no more use for: the pane may take
    // its bytes over, so that a long line is not copied. `line` is left
    // empty or as it was.
    virtual void takeLine(memory::LineBytes&& line) { appendLine(line); }

protected:
    ~LinePane() = default;
};

// A one-line text that is replaced as a whole.
class TextPlace {
public:
    virtual void setText(std::string_view text) = 0;

protected:
    ~TextPlace() = default;
};

// Every differing pair with its number, as the run finds it.
class PairPlace {
public:
    // The pair read as number `lineNumber`, counted from 1, differs; its
    // lines surely share their first `agreeing` bytes (the reading found as
    // much on the way). Told before the pair's lines go into the panes; the
    // bytes are valid during the call only.
    virtual void differingPair(std::int64_t lineNumber, std::string_view first, std::string_view second,
                               std::size_t agreeing) = 0;

protected:
    ~PairPlace() = default;
};

struct ResultPlaces {
    LinePane& firstFilePane;              // cleared at the start; the first file's differing lines
    LinePane& secondFilePane;             // cleared at the start; the second file's differing lines
    TextPlace& linesProcessedLabel;       // the line total, at the end
    TextPlace& statusLabel;               // "done", at the end
    LinePane& reportPane;                 // two lines appended at the end; never cleared by a run
    PairPlace* differingPairs = nullptr;  // where given, each differing pair with its number
};

}  // namespace comparison
