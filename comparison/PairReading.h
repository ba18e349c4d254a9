#pragma once
// Reading the two files of a run in step, a line of each at a time, until
// the first one ends.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TextLineReader.h"

namespace comparison {

// A line of a pair that differs: its bytes, valid during the call only, and
// the memory that holds them when it is one the reader can spare, which may
// be taken over; null when the bytes are in the reader's own buffer.
struct DifferingLine {
    std::string_view bytes;
    memory::LineBytes* spare = nullptr;
};

// Where the pairs of lines that differ go.
class DifferenceSink {
public:
    // The pair read as number `lineNumber`, counted from 1, differs; the
    // two lines surely agree on their first `agreeing` bytes (the reading
    // found as much on the way).
    virtual void difference(std::int64_t lineNumber, DifferingLine first, DifferingLine second,
                            std::size_t agreeing) = 0;

protected:
    ~DifferenceSink() = default;
};

// Reads a line from the first reader, a line from the second, compares the
// two and tests the first reader for its end, again and again until the end
// is there, with the check after each operation: the result, the failures
// and where they come are those of doing exactly that. Stretches on which
// both inputs agree are counted instead of read line by line, but each
// reader still asks the system for the same blocks, in the same order. Both
// readers must be open. Answers the number of pairs read.
std::int64_t readPairs(TextLineReader& first, TextLineReader& second, DifferenceSink& differences);

}  // namespace comparison
