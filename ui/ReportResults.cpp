/*
 * Writes a comparison's results to a console output as they arrive, while counting differing pairs
 * and keeping the latest line total for finish() to write last. The count is kept even when pairs
 * are not written, because the exit code depends on it.
 */
#include "ReportResults.h"

#include <charconv>

namespace {

// As the window's label before the line total reads, with the blank that
// parts them.
constexpr std::string_view kLinesProcessed = "Обработано всего строк: ";

}  // namespace

ReportResults::ReportResults(toolkit::ConsoleOutput& output, std::string_view lineEnd, bool withPairs)
    : report_(output, lineEnd), pairs_(output, lineEnd, withPairs) {}

void ReportResults::finish() {
    std::string line(kLinesProcessed);
    line += lineTotal_.text;
    report_.appendLine(line);
}

void ReportResults::Lines::appendLine(std::string_view line) {
    output.write(line);
    output.write(lineEnd);
}

void ReportResults::Pairs::differingPair(std::int64_t lineNumber, std::string_view first, std::string_view second,
                                         std::size_t) {
    ++count;
    if (!told) return;
    record(lineNumber, '<', first);
    record(lineNumber, '>', second);
}

void ReportResults::Pairs::record(std::int64_t lineNumber, char side, std::string_view line) {
    // At most 44 characters are used: 20 for the number, 20 for the length and four for the blanks
    // and the sign.
    char header[48];
    char* end = std::to_chars(header, header + 20, lineNumber).ptr;
    *end++ = ' ';
    *end++ = side;
    *end++ = ' ';
    end = std::to_chars(end, end + 20, line.size()).ptr;
    *end++ = ' ';
    // A five-byte first line of pair 12 gets the header "12 < 5 ".
    output.write(std::string_view(header, static_cast<std::size_t>(end - header)));
    output.write(line);
    output.write(lineEnd);
}
