#pragma once
// The five places of the main window that a comparison run writes to.

#include <string_view>

#include <cstddef>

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

// Told of each pair of lines that differs, just before the first goes into
// the first-file pane and the second into the second-file pane, with a
// length of beginning the two surely share (the reading found as much on
// the way). The bytes are valid during the call only.
class PairPlace {
public:
    virtual void pairDiffers(std::string_view first, std::string_view second, std::size_t agreeing) = 0;

protected:
    ~PairPlace() = default;
};

struct ResultPlaces {
    LinePane& firstFilePane;         // cleared at the start; the first file's differing lines
    LinePane& secondFilePane;        // cleared at the start; the second file's differing lines
    TextPlace& linesProcessedLabel;  // the line total, at the end
    TextPlace& statusLabel;          // "done", at the end
    LinePane& reportPane;            // two lines appended at the end; never cleared by a run
    // Where the pairs differ, for a place that shows it; none: nothing
    // looks for it.
    PairPlace* differingPairs = nullptr;
};

}  // namespace comparison
