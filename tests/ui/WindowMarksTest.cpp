// Where the window's two difference panes show that their lines differ,
// after a run as a user starts it: the differing characters marked in
// both, the marks of every batch a long run hands over, none where no line
// differs, the keys from mark to mark, and the panes moving together.
// Runs on every backend.

#include <gtest/gtest.h>

#include "WindowDriver.h"
#include "support/TempDir.h"

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

std::string fileOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The window after a run of the two files.
std::unique_ptr<WindowDriver> runOn(TempDir& folder, const std::vector<std::string>& first,
                                    const std::vector<std::string>& second, bool marks = true) {
    auto window =
        startWindowWithPaths(folder.write("first.txt", fileOf(first)), folder.write("second.txt", fileOf(second)));
    if (!marks) window->findNoMarks();
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Label7"), "ВСЁ!!!");
    return window;
}

}  // namespace

TEST(WindowMarks, TheDifferingCharactersAreMarkedInBothPanes) {
    TempDir folder;
    auto window = runOn(folder, {"same", "abcXdef", "Привет мир", "abc", "tab\there"},
                        {"same", "abcYdef", "Привет мор", "abcdef", "tab here"});
    const struct {
        std::size_t line;
        Spans first, second;
    } pairs[] = {
        {0, {{3, 4}}, {{3, 4}}},
        {1, {{8, 9}}, {{8, 9}}},  // a character of two bytes, whole
        {2, {{3, 3}}, {{3, 6}}},  // what the second has more, and a mark at the first's end
        {3, {{3, 4}}, {{3, 4}}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.line);
        EXPECT_EQ(window->marks("Memo1", pair.line), pair.first);
        EXPECT_EQ(window->marks("Memo2", pair.line), pair.second);
    }
    EXPECT_TRUE(window->marks("Memo3", 0).empty()) << "the report pane has none";
}

TEST(WindowMarks, NoneWhereNoLineDiffersAndNoneWithTheMarksOff) {
    TempDir folder;
    auto same = runOn(folder, {"a", "b"}, {"a", "b"});
    EXPECT_EQ(same->lines("Memo1"), (std::vector<std::string>{"НЕТ расхождений!!!"}));
    EXPECT_TRUE(same->marks("Memo1", 0).empty());
    same.reset();
    auto off = runOn(folder, {"abcX"}, {"abcY"}, false);
    EXPECT_EQ(off->lines("Memo1"), (std::vector<std::string>{"abcX"}));
    EXPECT_TRUE(off->marks("Memo1", 0).empty());
}

TEST(WindowMarks, EveryBatchOfALongRunComesWithItsMarks) {
    TempDir folder;
    std::vector<std::string> first, second;
    for (int i = 0; i < 120'000; ++i) {
        const std::string number = std::to_string(i);
        first.push_back(std::string(30, 'a') + "X" + number + std::string(20, 'z'));
        second.push_back(std::string(30, 'a') + "YY" + number + std::string(20, 'z'));
    }
    auto window = runOn(folder, first, second);
    ASSERT_EQ(window->lines("Memo1").size(), first.size());
    for (const std::size_t line : {std::size_t{0}, std::size_t{60'000}, first.size() - 1}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(window->marks("Memo1", line), (Spans{{30, 31}}));
        EXPECT_EQ(window->marks("Memo2", line), (Spans{{30, 32}}));
    }
}

TEST(WindowMarks, AltDownGoesFromMarkToMarkAndTheOtherPaneMovesAlong) {
    TempDir folder;
    std::vector<std::string> first, second;
    for (int i = 0; i < 300; ++i) {
        first.push_back("line " + std::to_string(i) + " one");
        second.push_back("line " + std::to_string(i) + " two");
    }
    auto window = runOn(folder, first, second);
    window->click("Memo1");
    window->press(Key::Home, Ctrl);
    for (int i = 0; i < 100; ++i) window->press(Key::Down, Alt);
    EXPECT_GT(window->firstVisibleLine("Memo1"), 0u) << "the marks scrolled into view";
    EXPECT_EQ(window->firstVisibleLine("Memo2"), window->firstVisibleLine("Memo1"));
    EXPECT_EQ(window->focused(), "Memo1");
    window->press(Key::PageDown);
    EXPECT_EQ(window->firstVisibleLine("Memo2"), window->firstVisibleLine("Memo1")) << "and with the page keys";
    window->click("Memo2");
    window->press(Key::Home, Ctrl);
    EXPECT_EQ(window->firstVisibleLine("Memo1"), 0u) << "either way";
}
