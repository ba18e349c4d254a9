// The pane core as its shells drive it, without a display: rows and word
// wrap from fixed advances, keys, editing and undo, the context menu, the
// input method's composition, scrolling lines of any length, and what a
// paint draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "PaneFixture.h"

using namespace panetest;

namespace {

const Modifiers kNone{};

// Widens each byte to one UTF-16 unit, which is right for ASCII only; text beyond it has to be
// written as a u"" literal.
std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

// Each row keeps the blank it breaks after, so the rows joined together give the line again. A
// word longer than a row first moves to a row of its own and is then cut by characters: "ab " and
// 74 z's make rows of 3, 37 and 37.
TEST(PaneEditor, WrapBreaksAtTheLastBlankThatFitsElseByCharacters) {
    Pane pane(true);
    const std::size_t k = 37;
    // The table rests on this width: 37 characters of 8 pixels take 296 and fit, 38 would take
    // 304. Another width would need another k.
    ASSERT_EQ(pane.editor.wrapWidth(), 297.0);
    const struct {
        const char* name;
        std::string line;
        // A blank may pass the edge without starting a row: 37 x's and a blank stay together, and
        // "yy" goes down. A tab here counts as 8 places, so it fits with 29 x's (37 places) but
        // not with 30.
        std::vector<std::string> rows;
    } cases[] = {
        {"fits", repeat('x', k), {repeat('x', k)}},
        {"one too many", repeat('x', k + 1), {repeat('x', k), "x"}},
        {"word moves down", concat({repeat('x', k - 3), " yyyyy"}), {concat({repeat('x', k - 3), " "}), "yyyyy"}},
        {"last of two blanks", concat({"aa bb ", repeat('c', k - 2)}), {"aa bb ", repeat('c', k - 2)}},
        {"blank hangs at the edge", concat({repeat('x', k), " yy"}), {concat({repeat('x', k), " "}), "yy"}},
        {"no blanks", repeat('z', 3 * k), {repeat('z', k), repeat('z', k), repeat('z', k)}},
        {"blank then characters", concat({"ab ", repeat('z', 2 * k)}), {"ab ", repeat('z', k), repeat('z', k)}},
        {"tab is a blank of its width", concat({"\t", repeat('x', k - 8)}), {concat({"\t", repeat('x', k - 8)})}},
        {"tab and text that do not fit", concat({"\t", repeat('x', k - 7)}), {"\t", repeat('x', k - 7)}},
        {"empty", "", {""}},
    };
    for (const auto& c : cases) {
        pane.setLines({c.line});
        std::vector<std::u16string> expected;
        for (const auto& row : c.rows) expected.push_back(u16(row));
        EXPECT_EQ(pane.rows(), expected) << c.name;
    }
    // Wide characters take two places.
    pane.setLines({concat({"\xe4\xb8\x80\xe4\xb8\x80\xe4\xb8\x80", repeat('a', 32)})});
    EXPECT_EQ(pane.rows().size(), 2u);
    // The three wide characters take 6 places, which leaves 31 of the 37 for the a's; the 32nd
    // goes to the second row. The size counts UTF-16 units, not places.
    EXPECT_EQ(pane.rows()[0].size(), 3u + 31u);
}

// A row number means something only at one width, so a change of width has to carry the top
// position over as a place in the text.
TEST(PaneEditor, WrapFollowsTheWidthAndKeepsTheTopRowsText) {
    Pane pane(true);
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) lines.push_back(repeat(static_cast<char>('a' + i % 26), 60));
    pane.setLines(lines);
    // 60 characters at 37 a row make two rows a line, 37 and 23.
    EXPECT_EQ(pane.editor.rowCount(), 200u);
    pane.editor.scrollVerticallyTo(51);  // line 25's second row
    pane.editor.setViewport(600, 200);
    // The wider pane holds all 60 characters of a line in one row, so rows and lines now have the
    // same numbers, and the old top row 51 becomes row 25.
    EXPECT_EQ(pane.editor.rowCount(), 100u);
    EXPECT_EQ(pane.editor.firstVisibleRow(), 25u) << "the line at the top stays there";
    pane.editor.setWordWrap(false);
    EXPECT_EQ(pane.editor.rowCount(), 100u);
}

TEST(PaneEditor, KeysMoveTheCaretThroughLinesRowsAndWords) {
    Pane pane;
    pane.setLines({"alpha beta,gamma  delta", "ab", "another long line", "x"});
    const struct {
        Key key;
        Modifiers modifiers;
        // The steps run on one pane, and each starts where the one before it left the caret. In
        // the first line the word stops are 0, 6, 10, 11, 18 and 23: the comma at 10 is a stop of
        // its own, while the two blanks at 16 and 17 are passed over together. At either end of
        // the text the caret stays where it is.
        Position caret;
    } steps[] = {
        {Key::Right, kNone, {0, 1}},  {Key::End, kNone, {0, 23}},   {Key::Right, kNone, {1, 0}},
        {Key::Left, kNone, {0, 23}},  {Key::Home, kNone, {0, 0}},   {Key::Left, kNone, {0, 0}},
        {Key::Right, kCtrl, {0, 6}},  {Key::Right, kCtrl, {0, 10}}, {Key::Right, kCtrl, {0, 11}},
        {Key::Right, kCtrl, {0, 18}}, {Key::Right, kCtrl, {0, 23}}, {Key::Right, kCtrl, {1, 0}},
        {Key::Left, kCtrl, {0, 23}},  {Key::Left, kCtrl, {0, 18}},  {Key::Left, kCtrl, {0, 11}},
        {Key::Left, kCtrl, {0, 10}},  {Key::Left, kCtrl, {0, 6}},   {Key::Left, kCtrl, {0, 0}},
        {Key::End, kCtrl, {3, 1}},    {Key::Right, kNone, {3, 1}},  {Key::Home, kCtrl, {0, 0}},
        {Key::Down, kNone, {1, 0}},   {Key::End, kNone, {1, 2}},    {Key::Up, kNone, {0, 2}},
    };
    for (const auto& step : steps) {
        pane.press(step.key, step.modifiers);
        EXPECT_EQ(pane.editor.caret(), step.caret) << static_cast<int>(step.key);
    }
    // The column is kept through a shorter line.
    pane.editor.select({0, 10}, {0, 10});
    pane.press(Key::Down);
    EXPECT_EQ(pane.editor.caret(), (Position{1, 2}));
    pane.press(Key::Down);
    EXPECT_EQ(pane.editor.caret(), (Position{2, 10}));
    pane.press(Key::Up);
    pane.press(Key::Up);
    EXPECT_EQ(pane.editor.caret(), (Position{0, 10})) << "and back through it";

    // Shift selects; a plain arrow ends the selection at its edge.
    pane.editor.select({0, 0}, {0, 0});
    pane.press(Key::Right, kCtrlShift);
    EXPECT_EQ(pane.editor.selectedText(), u"alpha ");
    pane.press(Key::Down, kShift);
    // Down from column 6 ends at column 2, the end of the short line. The line break counts as
    // selected and comes out as a line feed.
    EXPECT_EQ(pane.editor.selectedText(), u"alpha beta,gamma  delta\nab");
    pane.press(Key::Left);
    // Left goes to the start of the selection; one step from the caret at {1, 2} would have given
    // {1, 1}.
    EXPECT_EQ(pane.editor.caret(), (Position{0, 0}));
    EXPECT_FALSE(pane.editor.hasSelection());
}

TEST(PaneEditor, WrappedRowsHaveTheirOwnHomeAndEnd) {
    Pane pane(true);
    // 79 characters make three rows, starting at columns 0, 37 and 74.
    pane.setLines({repeat('a', 2 * 37 + 5), "next"});
    pane.editor.select({0, 3}, {0, 3});
    pane.press(Key::Down);
    // Down goes by rows, not lines: the third place of the first row becomes 37 + 3 in the second.
    EXPECT_EQ(pane.editor.caret(), (Position{0, 40}));
    pane.press(Key::End);
    // Column 74 is both the end of the second row and the start of the third, so the position
    // alone does not say which row the caret is in. The editor has to keep that apart, and the
    // caret's rectangle shows it.
    EXPECT_EQ(pane.editor.caret(), (Position{0, 74}));
    EXPECT_EQ(pane.editor.caretRect().top, 16) << "at the row's end, not at the next one's start";
    pane.press(Key::Home);
    // Home goes to the start of the second row, which shows that the caret still belonged there;
    // from the third row it would have stayed at 74.
    EXPECT_EQ(pane.editor.caret(), (Position{0, 37}));
    pane.press(Key::Down);
    EXPECT_EQ(pane.editor.caret(), (Position{0, 74}));
    pane.press(Key::Down);
    EXPECT_EQ(pane.editor.caret(), (Position{1, 0})) << "from the last row to the next line";
}

// A page is twelve rows here, and the first visible row moves by as much as the caret.
TEST(PaneEditor, PageKeysMoveTheViewAndTheCaretByAPage) {
    Pane pane;
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    pane.setLines(lines);
    pane.press(Key::PageDown);
    EXPECT_EQ(pane.editor.caret().line, 12u);
    EXPECT_EQ(pane.editor.firstVisibleRow(), 12u);
    pane.press(Key::PageDown, kShift);
    EXPECT_EQ(pane.editor.caret().line, 24u);
    EXPECT_EQ(pane.editor.anchor().line, 12u);
    pane.press(Key::PageUp);
    EXPECT_EQ(pane.editor.caret().line, 12u);
    EXPECT_FALSE(pane.editor.hasSelection());
    EXPECT_EQ(pane.paintedRows().front(), u"line 12");
}

// Each case sets the lines, selects from anchor to caret, presses the keys and then types the
// text. Undo is one step deep: a second Ctrl+Z brings back what the first took away. Backspaces in
// a row count as one edit, so a single Ctrl+Z restores "abcd" after three of them.
TEST(PaneEditor, EditingKeysChangeTheLinesAndCtrlZUndoesTheLastEdit) {
    // clang-format off
    const struct {
        const char* name;
        std::vector<std::string> before;
        // Columns count UTF-16 units of the shown text, not bytes. In "a\U0001F600b" the pair
        // takes units 1 and 2, so the caret behind it is at 3, and a Backspace that removes it
        // whole ends at 1.
        Position anchor, caret;
        std::vector<std::pair<Key, Modifiers>> keys;
        std::u16string typed;  // after the keys
        // An edited line is written back whole as UTF-8, so its Windows-1251 bytes change, and a
        // zero byte becomes the three bytes of its symbol U+2400. Lines that were not edited must
        // keep their bytes as they came.
        std::vector<std::string> after;
        Position caretAfter;
    } cases[] = {
        {"backspace", {"abcd"}, {0, 2}, {0, 2}, {{Key::Backspace, kNone}}, u"", {"acd"}, {0, 1}},
        {"backspace joins lines", {"ab", "cd"}, {1, 0}, {1, 0}, {{Key::Backspace, kNone}}, u"", {"abcd"}, {0, 2}},
        {"backspace at the start", {"ab"}, {0, 0}, {0, 0}, {{Key::Backspace, kNone}}, u"", {"ab"}, {0, 0}},
        {"backspace deletes a selection over lines", {"abc", "def", "ghi"}, {0, 1}, {2, 2},
         {{Key::Backspace, kNone}}, u"", {"ai"}, {0, 1}},
        {"backspace removes a pair whole", {"a\xf0\x9f\x98\x80" "b"}, {0, 3}, {0, 3}, {{Key::Backspace, kNone}}, u"",
         {"ab"}, {0, 1}},
        {"delete", {"abcd"}, {0, 1}, {0, 1}, {{Key::Delete, kNone}}, u"", {"acd"}, {0, 1}},
        {"delete joins lines", {"ab", "cd"}, {0, 2}, {0, 2}, {{Key::Delete, kNone}}, u"", {"abcd"}, {0, 2}},
        {"delete at the end", {"ab"}, {0, 2}, {0, 2}, {{Key::Delete, kNone}}, u"", {"ab"}, {0, 2}},
        {"delete removes a pair whole", {"a\xf0\x9f\x98\x80" "b"}, {0, 1}, {0, 1}, {{Key::Delete, kNone}}, u"", {"ab"}, {0, 1}},
        {"shift selects, then delete", {"abcdef"}, {0, 1}, {0, 1},
         {{Key::Right, kShift}, {Key::Right, kShift}, {Key::Delete, kNone}}, u"", {"adef"}, {0, 1}},
        {"enter splits", {"abcd"}, {0, 2}, {0, 2}, {{Key::Enter, kNone}}, u"", {"ab", "cd"}, {1, 0}},
        {"typing into an empty pane makes its first line", {}, {0, 0}, {0, 0}, {{Key::Enter, kNone}}, u"x", {"", "x"},
         {1, 1}},
        {"typing inserts at the caret, a pair as two units", {"abc"}, {0, 2}, {0, 2}, {}, u"\u0416\U0001F600",
         {"ab\xd0\x96\xf0\x9f\x98\x80" "c"}, {0, 5}},
        {"typing replaces the selection", {"abcd"}, {0, 1}, {0, 3}, {}, u"x", {"axd"}, {0, 2}},
        {"an edited line is stored as UTF-8", {"\xcf\xf0\xe8"}, {0, 3}, {0, 3}, {}, u"!", {"\xd0\x9f\xd1\x80\xd0\xb8!"},
         {0, 4}},
        {"a zero byte keeps its symbol", {std::string("a\0b", 3)}, {0, 3}, {0, 3}, {}, u"c", {"a\xe2\x90\x80" "bc"},
         {0, 4}},
        {"other lines keep their bytes", {"\xcf\xf0\xe8", "x"}, {1, 1}, {1, 1}, {}, u"y", {"\xcf\xf0\xe8", "xy"}, {1, 2}},
        {"shift+delete cuts", {"abc"}, {0, 1}, {0, 2}, {{Key::Delete, kShift}}, u"", {"ac"}, {0, 1}},
        {"undo of typing", {"ab"}, {0, 1}, {0, 1}, {}, u"xyz", {"axyzb"}, {0, 4}},
        {"typing then undo", {"ab"}, {0, 1}, {0, 1}, {{Key::Z, kCtrl}}, u"", {"ab"}, {0, 1}},
        {"undo twice redoes", {"ab"}, {0, 0}, {0, 2}, {{Key::Delete, kNone}, {Key::Z, kCtrl}, {Key::Z, kCtrl}}, u"", {""},
         {0, 0}},
        {"undo of backspaces on", {"abcd"}, {0, 4}, {0, 4},
         {{Key::Backspace, kNone}, {Key::Backspace, kNone}, {Key::Backspace, kNone}, {Key::Z, kCtrl}}, u"", {"abcd"},
         {0, 4}},
    };
    // clang-format on
    for (const auto& c : cases) {
        Pane pane;
        pane.setLines(c.before);
        pane.editor.select(c.anchor, c.caret);
        for (const auto& [key, modifiers] : c.keys) pane.press(key, modifiers);
        if (!c.typed.empty()) pane.editor.typed(c.typed);
        EXPECT_EQ(pane.lines(), c.after) << c.name;
        EXPECT_EQ(pane.editor.caret(), c.caretAfter) << c.name;
        const bool undoes =
            std::any_of(c.keys.begin(), c.keys.end(), [](const auto& key) { return key.first == Key::Z; });
        // Undo may leave the text it brings back selected, so this holds only for the cases
        // without Ctrl+Z.
        if (!undoes) {
            EXPECT_FALSE(pane.editor.hasSelection()) << c.name;
        }
    }
}

// An undo step covers a run of typing, not a call of typed(), and it swaps with what it undid, so
// the next Ctrl+Z works as a redo.
TEST(PaneEditor, TypedCharactersUndoAsOneAndNewContentDropsTheUndo) {
    // Typed characters undo as one, and what was undone comes back selected.
    Pane pane;
    pane.setLines({"ab"});
    pane.editor.select({0, 1}, {0, 1});
    // One call for each character, as keys arrive. If the calls were kept as separate edits, the
    // first Ctrl+Z would leave "axyb" instead of "ab".
    for (const char16_t* key : {u"x", u"y", u"z"}) pane.editor.typed(key);
    pane.press(Key::Z, kCtrl);
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"ab"});
    pane.press(Key::Z, kCtrl);
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"axyzb"});
    EXPECT_EQ(pane.editor.selectedText(), u"xyz");
    EXPECT_TRUE(pane.editor.takeChanges().userEdited);
    // The program's lines keep the undo; new content drops it.
    toolkit::LineStore more;
    more.append("appended");
    pane.editor.append(std::move(more));
    // Lines added at the end leave the places of the last edit as they were, so it can still be
    // undone; clear() takes those places away.
    EXPECT_TRUE(pane.editor.canUndo());
    pane.editor.clear();
    EXPECT_FALSE(pane.editor.canUndo());
}

TEST(PaneEditor, PasteCutAndCopyGoThroughTheClipboard) {
    Pane pane;
    pane.setLines({"abcd"});
    pane.editor.select({0, 2}, {0, 2});
    // The text mixes all three line ends: CR LF must count as one break, and a lone LF or CR as
    // one each.
    pane.clipboard.text = u"one\r\ntwo\nthree\rfour\t\u0411";
    pane.press(Key::V, kCtrl);
    // The paste splits "abcd" at the caret: "ab" goes before the first pasted line and "cd" after
    // the last. The literal is in two pieces because "\x91cd" would be read as one long hex
    // escape.
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"abone", "two", "three",
                                                      "four\t\xd0\x91"
                                                      "cd"}));
    // Six UTF-16 units, "four", the tab and the Cyrillic letter, though the letter takes two bytes
    // in the store.
    EXPECT_EQ(pane.editor.caret(), (Position{3, 6}));
    pane.press(Key::Insert, kShift);
    // Three more line breaks make 4 + 3 lines. The undo that follows must stop at 4, so two pastes
    // in a row are two edits.
    EXPECT_EQ(pane.lines().size(), 7u);
    pane.press(Key::Z, kCtrl);
    EXPECT_EQ(pane.lines().size(), 4u) << "the paste undone";
    pane.editor.select({0, 1}, {1, 2});
    pane.press(Key::X, kCtrl);
    EXPECT_EQ(pane.clipboard.text, u"bone\ntw");
    // What is left of the two cut lines, "a" and "o", becomes one line.
    EXPECT_EQ(pane.lines()[0], "ao");
    pane.editor.selectAll();
    pane.press(Key::Insert, kCtrl);
    EXPECT_EQ(pane.clipboard.text, u"ao\nthree\nfour\t\u0411cd");

    // What goes to the clipboard is the text as shown: Windows-1251 bytes
    // decoded, a zero byte as its symbol.
    pane.setLines({"first", "\xcf\xf0\xe8\xe2\xe5\xf2", std::string("a\0b", 3)});
    pane.editor.selectAll();
    pane.press(Key::C, kCtrl);
    EXPECT_EQ(pane.clipboard.text, u"first\n\u041f\u0440\u0438\u0432\u0435\u0442\na\u2400b");
    pane.setLines({"abc", "\xcf\xf0\xe8z"});
    pane.editor.select({0, 1}, {1, 3});
    // Shift+Delete cuts as Ctrl+X does when there is a selection.
    pane.press(Key::Delete, kShift);
    EXPECT_EQ(pane.clipboard.text, u"bc\n\u041f\u0440\u0438");
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"az"});
}

TEST(PaneEditor, ReadOnlyNavigatesSelectsAndCopiesButTakesNoEdit) {
    Pane pane;
    pane.editor.setReadOnly(true);
    // The program can still set the lines; read-only holds back only the user's edits.
    pane.setLines({"abc", "def"});
    // With an empty clipboard, a paste that got through would change nothing and go unseen.
    pane.clipboard.text = u"pasted";
    const std::pair<Key, Modifiers> edits[] = {{Key::Backspace, kNone}, {Key::Delete, kNone}, {Key::Enter, kNone},
                                               {Key::V, kCtrl},         {Key::X, kCtrl},      {Key::Z, kCtrl},
                                               {Key::Insert, kShift},   {Key::Delete, kShift}};
    for (const auto& [key, modifiers] : edits) {
        // A refused key must be reported as not taken, so that the window can use it, and
        // takesKey() has to give the same answer.
        EXPECT_FALSE(pane.editor.keyPressed(key, modifiers)) << static_cast<int>(key) << " is the window's";
        EXPECT_FALSE(pane.editor.takesKey(key, modifiers));
    }
    EXPECT_FALSE(pane.editor.typed(u"x"));
    // A composition would show text in the pane that could never be committed, so it is dropped at
    // once.
    pane.editor.setComposition(u"ime", 3);
    EXPECT_TRUE(pane.editor.composition().empty());
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"abc", "def"}));
    pane.editor.select({0, 1}, {0, 1});
    pane.press(Key::Down, kShift);
    pane.press(Key::C, kCtrl);
    EXPECT_EQ(pane.clipboard.text, u"bc\nd");
}

TEST(PaneEditor, KeysOfTheWindowAreNotTaken) {
    Pane pane;
    pane.setLines({"text"});
    // Enter and A do something in the pane without these modifiers or with Ctrl alone, so the
    // modifiers have to match exactly and not just include the expected one.
    const std::pair<Key, Modifiers> keys[] = {{Key::Other, kNone},
                                              {Key::Enter, kCtrl},
                                              {Key::Enter, {false, false, true}},
                                              {Key::A, {false, false, true}},
                                              {Key::A, kCtrlShift}};
    for (const auto& [key, modifiers] : keys) EXPECT_FALSE(pane.editor.keyPressed(key, modifiers));
    // Enter splits a line through keyPressed(); if its control character were also taken as text,
    // it would end up in the line. An empty string counts as nothing typed.
    for (const char16_t* control : {u"\t", u"\r", u"\x1b", u"\x7f", u""}) EXPECT_FALSE(pane.editor.typed(control));
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"text"});
}

TEST(PaneEditor, ContextMenuOffersWhatAppliesAndAReadOnlyPaneCopyAndSelectAll) {
    Pane pane;
    // Asks for the menu anew at each call, because the states depend on the selection, the
    // clipboard and the undo at that moment. One sign stands for each item, in menu order.
    const auto enabled = [&] {
        std::string states;
        for (const MenuItem& item : pane.editor.contextMenu()) states += item.enabled ? '+' : '-';
        return states;
    };
    EXPECT_EQ(enabled(), "------") << "Undo, Cut, Copy, Paste, Delete, Select All in an empty pane";
    pane.setLines({"abc"});
    EXPECT_EQ(enabled(), "-----+");
    pane.clipboard.text = u"p";
    pane.editor.select({0, 0}, {0, 2});
    // The selection enables Cut, Copy and Delete, and the clipboard's text enables Paste. Undo
    // stays off, as setLines() is not an edit of the user's.
    EXPECT_EQ(enabled(), "-+++++");
    pane.editor.perform(Command::Delete);
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"c"});
    // Deleting ends the selection, so Cut, Copy and Delete go off again, and Undo comes on.
    EXPECT_EQ(enabled(), "+--+-+");
    pane.editor.perform(Command::Undo);
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"abc"});
    pane.editor.perform(Command::SelectAll);
    pane.editor.perform(Command::Copy);
    EXPECT_EQ(pane.clipboard.text, u"abc");

    pane.editor.setReadOnly(true);
    const auto menu = pane.editor.contextMenu();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].command, Command::Copy);
    EXPECT_EQ(menu[1].command, Command::SelectAll);
    // Copy is enabled because the text selected by Select All above is still selected.
    EXPECT_EQ(enabled(), "++");
    // The menu no longer offers Paste, but a command can also be performed without it, so
    // perform() has to check for itself.
    pane.editor.perform(Command::Paste);
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"abc"}) << "nothing to do in a read-only pane";
}

TEST(PaneEditor, CompositionShowsAtTheCaretUntilCommitted) {
    Pane pane;
    pane.setLines({"abcd"});
    pane.editor.select({0, 2}, {0, 2});
    // The second argument is the cursor inside the composition, here after the first of two
    // characters, each 16 pixels wide.
    pane.editor.setComposition(u"\x65e5\x672c", 1);
    RecordingSink sink;
    // The literal is split because "c" and "d" are hex digits and would be read as part of the
    // escape before them.
    EXPECT_EQ(pane.paintedRows(&sink), std::vector<std::u16string>{u"ab\x65e5\x672c"
                                                                   u"cd"});
    const auto composed = std::find_if(sink.runs.begin(), sink.runs.end(),
                                       [](const PaintedRun& run) { return run.role == Role::Composition; });
    ASSERT_NE(composed, sink.runs.end());
    EXPECT_EQ(composed->text, u"\x65e5\x672c");
    // The sink records x in units of kPixel to a pixel, while caretRect() below is in whole
    // pixels.
    EXPECT_EQ(composed->x, (2 + 16) * kPixel) << "after the margin and two characters";
    EXPECT_EQ(sink.runs.back().x, (2 + 16 + 32) * kPixel) << "the rest of the row moves over";
    EXPECT_EQ(pane.editor.caretRect().left, 2 + 16 + 16) << "inside the composition, at its cursor";
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"abcd"}) << "not in the text yet";
    // The input method commits through typed(), which has to end the composition as well, or the
    // characters would show twice.
    pane.editor.typed(u"\x65e5\x672c");
    EXPECT_TRUE(pane.editor.composition().empty());
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"ab\xe6\x97\xa5\xe6\x9c\xac"
                                                     "cd"});
}

TEST(PaneEditor, PaintShowsTheSelectionAndTheLineEndAsABlank) {
    Pane pane;
    pane.setLines({"MMMM", "MM"});
    pane.editor.select({0, 2}, {1, 1});
    RecordingSink sink;
    pane.paintedRows(&sink);
    ASSERT_EQ(sink.selections.size(), 2u);
    // Two characters of 8 pixels and 8 more for the line end give 24, beginning after the margin
    // of 2 and two unselected characters.
    EXPECT_EQ(sink.selections[0], (Rect{2 + 16, 0, 24, 16})) << "two characters and the line end";
    EXPECT_EQ(sink.selections[1], (Rect{2, 16, 8, 16}));
    std::u16string selected;
    for (const auto& run : sink.runs)
        if (run.role == Role::Selected) selected += run.text;
    // Two characters from the first line and one from the second: the line end is drawn as a
    // rectangle and adds no text.
    EXPECT_EQ(selected, u"MMM");
    ASSERT_TRUE(sink.caret);
    EXPECT_EQ(*sink.caret, (Rect{2 + 8, 16, 1, 16}));
}

// The cost of a paint must depend on the viewport, not on the line. The bar therefore starts from
// an estimate and becomes exact once the end of the line has been shown.
TEST(PaneEditor, ALongLineIsPaintedOnlyWhereItIsShownAndScrollsToItsEnd) {
    Pane pane;
    const std::string line = concat({repeat('x', 10'000'000), "THE END"});
    toolkit::LineStore store;
    store.append("first");
    store.appendTaken(memory::LineBytes(line));
    pane.editor.append(std::move(store));
    RecordingSink sink;
    pane.paintedRows(&sink);
    const ScrollBar before = pane.editor.horizontalBar();
    std::size_t painted = 0;
    for (const auto& run : sink.runs) painted += run.text.size();
    // The 5 are the characters of "first"; the long line gets the 37 that fit in 300 pixels and
    // two more for those cut at the edges.
    EXPECT_LE(painted, 5u + 300 / 8 + 2) << "only what the viewport shows";
    EXPECT_LT(pane.editor.columnsWalked(), 1000u) << "nor was more of the line walked";
    EXPECT_GE(before.maximum, 10'000'000 * 8 - 300) << "the bar covers the line before it is measured";

    // The thumb dragged to the end shows the end, where the bar then ends.
    pane.editor.scrollHorizontallyTo(before.maximum);
    auto rows = pane.paintedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].substr(rows[1].size() - 7), u"THE END");
    const ScrollBar measured = pane.editor.horizontalBar();
    EXPECT_EQ(measured.value, measured.maximum);
    // The text at 8 pixels a character and 3 pixels beside it, less the viewport's 300: the value
    // at which the line's end just shows.
    EXPECT_EQ(measured.maximum, static_cast<int>(line.size() * 8 + 3 - 300));

    pane.editor.scrollHorizontallyTo(0);
    pane.editor.select({1, 0}, {1, 0});
    pane.press(Key::End);
    EXPECT_EQ(pane.editor.caret(), (Position{1, line.size()}));
    // Reaching the end by key must give the same offset as dragging the thumb there.
    EXPECT_EQ(pane.editor.horizontalBar().value, measured.maximum) << "End goes as far";
    rows = pane.paintedRows();
    EXPECT_EQ(rows[1].substr(rows[1].size() - 7), u"THE END");
    EXPECT_LE(rows[1].size(), 300u / 8 + 2);
    const Rect caret = pane.editor.caretRect();
    EXPECT_GE(caret.left, 0);
    EXPECT_LT(caret.left, 300);

    pane.editor.scrollHorizontallyTo(0);
    EXPECT_EQ(pane.paintedRows()[1].substr(0, 3), u"xxx");
    pane.editor.scrollHorizontallyTo(measured.maximum / 2);
    // The length comes from the paint itself, since it depends on how the characters fall on the
    // edges; what matters is that the middle shows nothing but x's.
    EXPECT_EQ(pane.paintedRows()[1], u16(repeat('x', pane.paintedRows()[1].size())));
}

TEST(PaneEditor, WidthsPastTheScrollBarsRangeScrollInLargerStepsToTheEnd) {
    Pane pane;
    // 3,000 characters make 3,000,000,000 pixels, and an int ends at 2,147,483,647, so one step of
    // the bar has to stand for more than one pixel.
    pane.metrics.narrow = 1e6;  // a million pixels a character: 3,000 of them pass INT_MAX
    pane.editor.setFont(pane.metrics);
    std::string line;
    // The alphabet repeats, so a wrong column shows up as a wrong letter: column 2999 is 'j', as
    // 2999 % 26 is 9.
    for (int i = 0; i < 3000; ++i) line += static_cast<char>('a' + i % 26);
    pane.setLines({line});
    const ScrollBar bar = pane.editor.horizontalBar();
    EXPECT_GT(bar.maximum, 1000);
    EXPECT_LE(bar.maximum, 1 << 30);
    pane.editor.scrollHorizontallyTo(bar.maximum);
    // The largest bar value has to lead to the true end; an offset lost in the scaling would show
    // another character or none.
    EXPECT_EQ(pane.paintedRows(), std::vector<std::u16string>{u16(line.substr(2999))}) << "the last character shows";
    pane.editor.scrollHorizontallyTo(bar.maximum / 2);
    const auto middle = pane.paintedRows();
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_LE(middle[0].size(), 2u) << "the character at the left edge, and the next if it begins in view";
    pane.press(Key::Home);
    pane.press(Key::End);
    EXPECT_EQ(pane.editor.horizontalBar().value, bar.maximum);
    EXPECT_EQ(pane.editor.caret().column, 3000u);
}

TEST(PaneEditor, TheMouseSelectsWhereItPointsAndADoubleClickAWord) {
    Pane pane;
    pane.setLines({"alpha beta", "gamma delta", "epsilon"});
    // The left edge of a column: the margin of 2 and 8 pixels a character. Rows are 16 high, so 16
    // + 5 is inside the second and 32 + 5 inside the third.
    const auto x = [](std::size_t column) { return 2 + static_cast<int>(column) * 8; };
    pane.editor.mousePressed(x(3), 16 + 5, false);
    pane.editor.mouseReleased();
    EXPECT_EQ(pane.editor.caret(), (Position{1, 3}));
    // The last argument extends the selection: the anchor stays at {1, 3} from the click before.
    // Three pixels into a character of eight is before its middle, so the caret goes to its left
    // side.
    pane.editor.mousePressed(x(4) + 3, 32 + 5, true);  // nearer to 4 than to 5
    pane.editor.mouseReleased();
    EXPECT_EQ(pane.editor.selectedText(), u"ma delta\nepsi");
    pane.editor.mousePressed(x(2), 5, false);
    pane.editor.mouseDragged(x(8), 16 + 5);
    pane.editor.mouseReleased();
    EXPECT_EQ(pane.editor.selectedText(), u"pha beta\ngamma de");
    pane.editor.mousePressed(290, 32 + 5, false);
    EXPECT_EQ(pane.editor.caret(), (Position{2, 7})) << "past a line's end: at the end";
    // Column 8 is in the middle of "delta", which covers columns 6 to 10; the word is selected to
    // both sides of it.
    pane.editor.doubleClicked(x(8), 16 + 5);
    EXPECT_EQ(pane.editor.selectedText(), u"delta");
}

TEST(PaneEditor, EveryChangeOfTheTextIsReported) {
    Pane pane;
    std::vector<TextChange> changes;
    std::vector<Position> resolvedEnds;
    pane.editor.setTextChangeListener([&](const TextChange& change) {
        changes.push_back(change);
        resolvedEnds.push_back(pane.editor.document().clamp(change.newEnd));
    });
    pane.setLines({"ab", "cd"});
    pane.editor.select({1, 1}, {1, 1});
    pane.editor.typed(u"x");
    toolkit::LineStore more;
    more.append("ef");
    pane.editor.append(std::move(more));
    pane.press(Key::Z, kCtrl);
    pane.editor.clear();
    // Setting the lines, typing, appending, undoing and clearing give one report each; moving the
    // selection gives none.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0].newEnd, (Position{1, kLineEnd}));
    EXPECT_EQ(resolvedEnds[0], (Position{1, 2})) << "an end resolved on demand";
    EXPECT_EQ(resolvedEnds[2], (Position{2, 2}));
    EXPECT_EQ(changes[1].start, (Position{1, 1}));
    // An insertion replaces an empty range, so start and old end are the same; the undo below
    // reports the reverse, from {1, 2} back to {1, 1}.
    EXPECT_EQ(changes[1].oldEnd, (Position{1, 1}));
    EXPECT_EQ(changes[1].newEnd, (Position{1, 2}));
    // Appended lines begin behind the last line, whose length is not worked out for the report:
    // kLineEnd stands for it.
    EXPECT_EQ(changes[2].start, (Position{1, kLineEnd}));
    EXPECT_EQ(changes[3].oldEnd, (Position{1, 2}));
    EXPECT_EQ(changes[3].newEnd, (Position{1, 1}));
    EXPECT_EQ(changes[4].oldEnd.line, 2u);
    EXPECT_EQ(pane.editor.document().length(1), 0u);
}

// What assistive technology asks of the core: an edit at any place, which is
// the user's and can be undone, and the box of any character.
TEST(PaneEditor, AssistiveTechnologyEditsAnywhereAndFindsEveryCharactersBox) {
    Pane pane;
    pane.setLines({"alpha beta", "gamma"});
    // The two ends may come in either order. Taking out "beta" and the line break leaves "alpha "
    // and "gamma", and "B\nG" goes between them, with the caret behind the G.
    ASSERT_TRUE(pane.editor.replace({1, 0}, {0, 6}, u"B\nG"));
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"alpha B", "Ggamma"}));
    EXPECT_EQ(pane.editor.caret(), (Position{1, 1}));
    EXPECT_TRUE(pane.editor.takeChanges().userEdited);
    pane.press(Key::Z, kCtrl);
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"alpha beta", "gamma"})) << "undone as one edit";

    const auto x = [](std::size_t column) { return 2 + static_cast<int>(column) * 8; };
    EXPECT_EQ(pane.editor.characterRect({0, 6}), (Rect{x(6), 0, 8, 16}));
    // No character stands there, so the box has no width, but its place and height can still be
    // used.
    EXPECT_EQ(pane.editor.characterRect({1, 5}), (Rect{x(5), 16, 0, 16})) << "a line's end";
    EXPECT_EQ(pane.editor.characterRect({9, 0}), (Rect{x(5), 16, 0, 16})) << "past the text: its end";

    pane.editor.setReadOnly(true);
    // Read-only holds for this way of editing too, and the caller learns of it from the result.
    EXPECT_FALSE(pane.editor.replace({0, 0}, {0, 1}, u"x"));
    EXPECT_EQ(pane.lines()[0], "alpha beta");
}
