#pragma once
// The engine's byte cases as a run without a window tells them, for the
// tests of both programs: what each prints with and without --lines, and
// its exit code.

#include <string>
#include <string_view>
#include <vector>

struct ReportCase {
    const char* name;
    std::string first, second;  // the files' bytes
    // What --lines adds before the report: each record without its line end.
    std::vector<std::string> pairRecords;
    std::vector<std::string> report;  // the report's three lines, without their line ends
    int exitCode;
};

const std::vector<ReportCase>& reportCases();

// What the program prints for the case, each line ended by `lineEnd`.
std::string expectedOutput(const ReportCase& c, bool withLines, std::string_view lineEnd);
