// Word wrap of a text of many bytes, laid out a piece at a time: what shows
// at once, what a question about a row not yet laid out gets, and that
// pieces give the rows a layout in one go gives, whatever happens between
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PaneFixture.h"

using namespace panetest;

namespace {

constexpr std::size_t kRowChars = 37;  // of the fixture's wrapping pane

// "1,2,3,...": no blanks, so that every row but the last holds kRowChars.
std::string numberList(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) (text += std::to_string(i)) += ',';
    return text;
}

// Words and blanks, with now and then a run longer than a row.
std::string wordsAndRuns(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "word" + std::to_string(i);
        text += i % 7 == 0 ? std::string(50, ',') : " ";
    }
    return text;
}

// The rows of an ASCII line without tabs in rows of `width` characters, as
// the pane breaks them: after the last blank that fits, a blank that does
// not fit hanging past the edge, else after `width` characters.
std::vector<std::string> rowsOf(std::string_view line, std::size_t width) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start + width;
        if (end < line.size() && line[end] == ' ') {
            ++end;
        } else if (end < line.size()) {
            const std::size_t blank = line.substr(start, width).rfind(' ');
            if (blank != std::string_view::npos) end = start + blank + 1;
        }
        if (end >= line.size()) break;
        rows.emplace_back(line.substr(start, end - start));
        start = end;
    }
    rows.emplace_back(line.substr(start));
    return rows;
}

std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::size_t rowsOf(const std::string& line) { return (line.size() + kRowChars - 1) / kRowChars; }

void layOutToTheEnd(Editor& editor) {
    editor.rowCount();  // the layout begins with the first question about rows
    for (int piece = 0; editor.layingOut(); ++piece) {
        ASSERT_LT(piece, 100'000) << "the layout comes to an end";
        editor.layOutMore(std::chrono::steady_clock::duration::zero());
    }
}

// The rows of `line`, laid out in kRowChars, at a few places and its last.
void expectRowsOf(Pane& pane, const std::string& line, std::size_t firstRow) {
    const std::size_t rows = rowsOf(line);
    for (const std::size_t row : {std::size_t{0}, std::size_t{1}, rows / 2, rows - 1})
        EXPECT_EQ(pane.editor.rowText(firstRow + row), u16(std::string_view(line).substr(row * kRowChars, kRowChars)))
            << "row " << row;
}

}  // namespace

TEST(PaneWrap, ALongLineShowsAtOnceAndIsLaidOutInPieces) {
    Pane pane(true);
    const std::string list = numberList(200'000);  // 1.3 MB
    toolkit::LineStore lines;
    lines.append(list);
    pane.editor.append(std::move(lines));
    const std::size_t rows = rowsOf(list);
    const std::size_t estimate = pane.editor.rowCount();
    ASSERT_TRUE(pane.editor.layingOut()) << "more than a piece";
    EXPECT_GT(estimate, rows * 9 / 10);
    EXPECT_LT(estimate, rows * 11 / 10);
    EXPECT_EQ(pane.paintedRows()[0], u16(std::string_view(list).substr(0, kRowChars))) << "the first rows paint";
    EXPECT_TRUE(pane.editor.layingOut()) << "painting the top lays out no further than it";

    layOutToTheEnd(pane.editor);
    EXPECT_EQ(pane.editor.rowCount(), rows);
    expectRowsOf(pane, list, 0);
}

TEST(PaneWrap, WhatHappensWhileLayingOutGivesTheRowsOfALayoutInOneGo) {
    const std::string list = wordsAndRuns(150'000);  // 1.6 MB
    const std::string typed = "ab";
    struct Case {
        const char* name;
        std::function<void(Pane&)> meanwhile;  // after the append, before the layout ends
        std::vector<std::string> text;         // then
        Position caret;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", [](Pane&) {}, {list, "summary"}, {0, 0}},
        {"the last row asked for", [](Pane& pane) { pane.editor.rowText(pane.editor.rowCount() - 1); }, {list, "summary"}, {0, 0}},
        {"Ctrl+End", [](Pane& pane) { pane.press(Key::End, kCtrl); }, {list, "summary"}, {1, 7}},
        {"lines appended", [](Pane& pane) {
             toolkit::LineStore more;
             more.append("more");
             pane.editor.append(std::move(more));
         }, {list, "summary", "more"}, {0, 0}},
        {"typed into the line being laid out", [&](Pane& pane) {
             pane.editor.select({0, 0}, {0, 0});
             pane.editor.typed(u16(typed));
         }, {typed + list, "summary"}, {0, 2}},
        {"typed into the line after it", [&](Pane& pane) {
             pane.editor.select({1, 0}, {1, 0});
             pane.editor.typed(u16(typed));
         }, {list, typed + "summary"}, {1, 2}},
        {"the width changed", [](Pane& pane) { pane.editor.setViewport(600, 200); }, {list, "summary"}, {0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(true);
        toolkit::LineStore lines;
        lines.append(list);
        lines.append("summary");
        pane.editor.append(std::move(lines));
        pane.editor.rowCount();
        pane.editor.layOutMore(std::chrono::steady_clock::duration::zero());
        ASSERT_TRUE(pane.editor.layingOut());
        c.meanwhile(pane);
        layOutToTheEnd(pane.editor);
        EXPECT_EQ(pane.lines(), c.text);
        EXPECT_EQ(pane.editor.caret(), c.caret);

        const std::size_t width = pane.editor.wrapWidth() > 300 ? 74 : kRowChars;
        std::vector<std::string> expected;
        std::size_t caretRow = 0;
        for (std::size_t line = 0; line < c.text.size(); ++line) {
            const std::vector<std::string> rows = rowsOf(c.text[line], width);
            if (line == c.caret.line) caretRow = expected.size() + c.caret.column / width;
            expected.insert(expected.end(), rows.begin(), rows.end());
        }
        ASSERT_EQ(pane.editor.rowCount(), expected.size());
        std::size_t wrong = 0;
        for (std::size_t row = 0; row < expected.size(); ++row) wrong += pane.editor.rowText(row) != u16(expected[row]);
        EXPECT_EQ(wrong, 0u) << "rows unlike a layout in one go";
        EXPECT_EQ(pane.editor.caretRow(), caretRow);
    }
}

TEST(PaneWrap, AQuestionAboutARowNotYetLaidOutLaysOutAsFarAsIt) {
    const std::string line = wordsAndRuns(40'000);  // 420 kB
    const std::vector<std::string> rows = rowsOf(line, kRowChars);
    std::vector<std::size_t> starts;  // the column each row begins at
    for (std::size_t row = 0, column = 0; row < rows.size(); column += rows[row++].size()) starts.push_back(column);
    const auto laidOutPane = [&line] {
        auto pane = std::make_unique<Pane>(true);
        toolkit::LineStore lines;
        lines.append(line);
        pane->editor.append(std::move(lines));
        pane->editor.rowCount();
        return pane;
    };
    {
        const auto pane = laidOutPane();
        const std::size_t row = rows.size() * 3 / 4;
        EXPECT_EQ(pane->editor.rowText(row), u16(rows[row]));
        EXPECT_TRUE(pane->editor.layingOut()) << "laid out no further than the row";
    }
    {
        const auto pane = laidOutPane();
        std::size_t wrong = 0;
        for (std::size_t column = 0; column <= line.size(); ++column) {
            const auto expected =
                static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), column) - starts.begin()) - 1;
            wrong += pane->editor.rowOf({0, column}) != expected;
        }
        EXPECT_EQ(wrong, 0u) << "the row of every place, asked in order while laying out";
    }
}
