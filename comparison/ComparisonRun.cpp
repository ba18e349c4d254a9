#include "ComparisonRun.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "IoCheck.h"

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

void appendDecimal(std::string& text, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

std::string decimal(std::int64_t value) {
    std::string text;
    appendDecimal(text, value);
    return text;
}

}  // namespace

void runComparison(TextLineReader& firstReader, TextLineReader& secondReader,
                   std::string_view firstPath, std::string_view secondPath,
                   const ResultPlaces& places) {
    firstReader.assign(firstPath);
    secondReader.assign(secondPath);
    places.firstFilePane.clear();
    places.secondFilePane.clear();

    const ReleaseAtEnd releaseAtEnd(firstReader, secondReader);
    firstReader.open();
    checkIO();
    secondReader.open();
    checkIO();

    // 64-bit, so that line numbers stay exact past 2^31 lines.
    std::int64_t lineTotal = 0;
    std::int64_t differenceCount = 0;
    std::string differenceList;  // "3,7,12,": every entry keeps its comma
    Line first;
    Line second;
    bool firstEnded = false;
    while (!firstEnded) {
        firstReader.readLine(first);
        checkIO();
        const bool same = secondReader.readLineComparing(first, second);  // fills second only when it differs
        checkIO();
        ++lineTotal;
        if (!same) {
            appendDecimal(differenceList, lineTotal);
            differenceList += ',';
            // The next read replaces both lines: the panes may keep them.
            places.firstFilePane.takeLine(std::move(first));
            places.secondFilePane.takeLine(std::move(second));
            ++differenceCount;
        }
        firstEnded = firstReader.eof();
        checkIO();
    }

    if (differenceList.empty()) {
        differenceList = kNoDifferencesList;
        places.firstFilePane.appendLine(kNoDifferencesPaneLine);
        places.secondFilePane.appendLine(kNoDifferencesPaneLine);
    }

    firstReader.close();
    checkIO();
    secondReader.close();
    checkIO();

    places.linesProcessedLabel.setText(decimal(lineTotal));
    places.statusLabel.setText(kDoneStatus);
    places.reportPane.appendLine(differenceList);
    std::string summary(kSummaryPrefix);
    appendDecimal(summary, differenceCount);
    summary += kSummarySuffix;
    places.reportPane.appendLine(summary);
}

}  // namespace comparison
