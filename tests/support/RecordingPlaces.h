/*
 * Stands in for a run's panes, labels and pair list: each write is copied into plain fields that a
 * test reads afterwards. places() ties the recorders into the one object a run takes.
 */
#pragma once
// Result places that keep everything a run writes, for checking it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comparison/ResultPlaces.h"

struct RecordingPane : comparison::LinePane {
    std::vector<std::string> lines;
    int clears = 0;
    int taken = 0;  // lines handed over to keep

    void clear() override {
        lines.clear();
        ++clears;
    }
    void appendLine(std::string_view line) override { lines.emplace_back(line); }
    // Lands in the same list as appendLine, so the order holds across both; only `taken` tells
    // them apart.
    void takeLine(memory::LineBytes&& line) override {
        lines.emplace_back(line.view());
        // An rvalue reference moves nothing by itself, so the caller's line is emptied here, after
        // its bytes were copied.
        line = memory::LineBytes();
        ++taken;
    }
};

struct RecordingText : comparison::TextPlace {
    std::optional<std::string> text;  // nullopt until a run sets it
    void setText(std::string_view newText) override { text = std::string(newText); }
};

struct RecordedPair {
    std::int64_t lineNumber;
    std::string first, second;
    bool operator==(const RecordedPair&) const = default;
};

struct RecordingPairs : comparison::PairPlace {
    std::vector<RecordedPair> pairs;
    // The last argument is not recorded.
    void differingPair(std::int64_t lineNumber, std::string_view first, std::string_view second, std::size_t) override {
        pairs.push_back({lineNumber, std::string(first), std::string(second)});
    }
};

struct RecordingPlaces {
    RecordingPane firstFilePane;
    RecordingPane secondFilePane;
    RecordingText linesProcessedLabel;
    RecordingText statusLabel;
    RecordingPane reportPane;
    RecordingPairs differingPairs;

    // The result points into this object, which must stay in place while it is used.
    comparison::ResultPlaces places() {
        return {firstFilePane, secondFilePane, linesProcessedLabel, statusLabel, reportPane, &differingPairs};
    }
};
