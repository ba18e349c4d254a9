#include "CompareFiles.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "IoCheck.h"
#include "PairReading.h"

namespace comparison {

namespace {

// Closes whatever a run left open when it ends, normally or by a failure.
// After a normal end both readers are closed already and this does nothing.
class ReleaseAtEnd {
public:
    ReleaseAtEnd(TextLineReader& first, TextLineReader& second) : first_(first), second_(second) {}
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;
    ~ReleaseAtEnd() {
        first_.release();
        second_.release();
    }

private:
    TextLineReader& first_;
    TextLineReader& second_;
};

// Writes the value in decimal into `digits`, room for 20, and answers
// where it ends. A 32-bit build divides 64-bit numbers slowly: one that
// fits 32 bits, as nearly every line number does, is written as one.
char* writeDecimal(char* digits, std::int64_t value) {
    if (value >= 0 && value <= std::numeric_limits<std::uint32_t>::max())
        return std::to_chars(digits, digits + 20, static_cast<std::uint32_t>(value)).ptr;
    return std::to_chars(digits, digits + 20, value).ptr;
}

template <typename Text>
void appendDecimal(Text& text, std::int64_t value) {
    char digits[20];
    text.append(std::string_view(digits, static_cast<std::size_t>(writeDecimal(digits, value) - digits)));
}

std::string decimal(std::int64_t value) {
    std::string text;
    appendDecimal(text, value);
    return text;
}

// Each differing pair: its number into the list, its lines into the panes.
struct Differences final : DifferenceSink {
    explicit Differences(const ResultPlaces& places) : places(places) {}

    void difference(std::int64_t lineNumber, DifferingLine first, DifferingLine second, std::size_t agreeing) override {
        if (places.differingPairs)
            places.differingPairs->differingPair(lineNumber, first.bytes, second.bytes, agreeing);
        list.appendWritten(21, [&](char* at) {
            char* const end = writeDecimal(at, lineNumber);
            *end = ',';
            return static_cast<std::size_t>(end + 1 - at);
        });
        put(places.firstFilePane, first);
        put(places.secondFilePane, second);
        ++count;
    }

    // A line that the reader has no more use for is handed over, so that a
    // pane may keep a long one without a copy.
    static void put(LinePane& pane, DifferingLine line) {
        if (line.spare) {
            pane.takeLine(std::move(*line.spare));
        } else {
            pane.appendLine(line.bytes);
        }
    }

    const ResultPlaces& places;
    memory::LineBytes list;  // "3,7,12,": every entry keeps its comma
    std::int64_t count = 0;
};

}  // namespace

void compareFiles(TextLineReader& firstReader, TextLineReader& secondReader, std::string_view firstPath,
                  std::string_view secondPath, const ResultPlaces& places) {
    firstReader.assign(firstPath);
    secondReader.assign(secondPath);
    places.firstFilePane.clear();
    places.secondFilePane.clear();

    const ReleaseAtEnd releaseAtEnd(firstReader, secondReader);
    firstReader.open();
    checkIO(firstPath);
    secondReader.open();
    checkIO(secondPath);

    Differences differences(places);
    const std::int64_t lineTotal = readPairs(firstReader, secondReader, differences);
    memory::LineBytes& differenceList = differences.list;

    if (differenceList.empty()) {
        differenceList.assign(kNoDifferencesList);
        places.firstFilePane.appendLine(kNoDifferencesPaneLine);
        places.secondFilePane.appendLine(kNoDifferencesPaneLine);
    }

    firstReader.close();
    checkIO(firstPath);
    secondReader.close();
    checkIO(secondPath);

    places.linesProcessedLabel.setText(decimal(lineTotal));
    places.statusLabel.setText(kDoneStatus);
    places.reportPane.takeLine(std::move(differenceList));
    std::string summary(kSummaryPrefix);
    appendDecimal(summary, differences.count);
    summary += kSummarySuffix;
    places.reportPane.appendLine(summary);
}

}  // namespace comparison
