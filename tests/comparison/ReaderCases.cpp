/*
 * Reads a reader to its end with a check after each line, and turns a pending failure into its
 * code.
 */
#include "ReaderCases.h"

#include "comparison/IoCheck.h"
#include "platform/errors/Exception.h"

std::vector<std::string> readAllLines(comparison::TextLineReader& reader) {
    std::vector<std::string> lines;
    comparison::Line line;
    do {
        reader.readLine(line);
        comparison::checkIO();
        lines.push_back(line);
    } while (!reader.eof());
    // The end test that stopped the loop may itself have failed.
    comparison::checkIO();
    return lines;
}

int raisedCode() {
    try {
        comparison::checkIO();
    } catch (const EInOutError& error) {
        return error.code();
    }
    return 0;
}
