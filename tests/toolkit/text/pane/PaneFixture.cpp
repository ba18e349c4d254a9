/*
 * Drives a pane and turns what it paints back into text a test can compare: the sink keeps each
 * run with its baseline, and the pane's helpers copy the editor's lines and rows, or regroup the
 * painted runs by row.
 */
#include "PaneFixture.h"

#include <algorithm>

namespace panetest {

void RecordingSink::drawText(Fixed x, int baseline, std::u16string_view text, const std::vector<Fixed>& advances,
                             Role role) {
    EXPECT_EQ(advances.size(), text.size()) << "an advance for every unit";
    runs.push_back({x, baseline, std::u16string(text), role});
    order += 't';
}

Pane::Pane(bool wrap, int width, int height) {
    editor.setFont(metrics);
    editor.setViewport(width, height);
    editor.setWordWrap(wrap);
}

std::vector<std::string> Pane::lines() const {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < editor.lines().size(); ++i) all.emplace_back(editor.lines()[i]);
    return all;
}

std::vector<std::u16string> Pane::rows() {
    std::vector<std::u16string> all;
    for (std::size_t i = 0; i < editor.rowCount(); ++i) all.push_back(editor.rowText(i));
    return all;
}

std::vector<std::u16string> Pane::paintedRows(RecordingSink* sink) {
    RecordingSink own;
    RecordingSink& used = sink ? *sink : own;
    editor.paint(used, 0, 200, true);
    std::vector<std::u16string> rows;
    for (const PaintedRun& run : used.runs) {
        // Rows are 16 pixels high, so a baseline of 12 falls in row 0 and one of 28 in row 1.
        const auto row = static_cast<std::size_t>(run.baseline / 16);
        if (rows.size() <= row) rows.resize(row + 1);
        // A selection can split a row into several runs, which join here in the order they were
        // painted.
        rows[row] += run.text;
    }
    return rows;
}

std::string repeat(char c, std::size_t count) { return std::string(count, c); }

std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const auto piece : pieces) text += piece;
    return text;
}

}  // namespace panetest
