#pragma once
// The result places of a run that has no window, told on a standard stream
// instead: with --lines each differing pair as the run finds it, then the
// two lines the run adds to the report pane, then the line total, each line
// ended by the system's line end.
//
// A pair is two records, the first file's line and then the second's:
//     NUMBER < LENGTH LINE
//     NUMBER > LENGTH LINE
// the pair's number, "<" or ">", the line's length in bytes and, after a
// blank, the line's bytes as they are, which may hold line feeds and zero
// bytes; the system's line end follows them.

#include <cstdint>
#include <string>
#include <string_view>

#include "comparison/ResultPlaces.h"
#include "platform/toolkit/Console.h"

class ReportResults {
public:
    ReportResults(toolkit::ConsoleOutput& output, std::string_view lineEnd, bool withPairs);
    ReportResults(const ReportResults&) = delete;
    ReportResults& operator=(const ReportResults&) = delete;

    comparison::ResultPlaces places() { return {ignored_, ignored_, lineTotal_, ignored_, report_, &pairs_}; }

    // After a run that ended well: the line total, the report's last line.
    void finish();
    bool differencesFound() const { return pairs_.count > 0; }

private:
    // The file panes, which get each pair's lines after the pairs' place,
    // and the status.
    struct Ignored final : comparison::LinePane, comparison::TextPlace {
        void clear() override {}
        void appendLine(std::string_view) override {}
        void setText(std::string_view) override {}
    };

    struct Kept final : comparison::TextPlace {
        void setText(std::string_view given) override { text = given; }
        std::string text;
    };

    struct Lines final : comparison::LinePane {
        Lines(toolkit::ConsoleOutput& output, std::string_view lineEnd) : output(output), lineEnd(lineEnd) {}
        void clear() override {}
        void appendLine(std::string_view line) override;

        toolkit::ConsoleOutput& output;
        std::string_view lineEnd;
    };

    struct Pairs final : comparison::PairPlace {
        Pairs(toolkit::ConsoleOutput& output, std::string_view lineEnd, bool told)
            : output(output), lineEnd(lineEnd), told(told) {}
        void differingPair(std::int64_t lineNumber, std::string_view first, std::string_view second,
                           std::size_t agreeing) override;
        void record(std::int64_t lineNumber, char side, std::string_view line);

        toolkit::ConsoleOutput& output;
        std::string_view lineEnd;
        bool told;  // written out, or only counted
        std::int64_t count = 0;
    };

    Ignored ignored_;
    Kept lineTotal_;
    Lines report_;
    Pairs pairs_;
};
