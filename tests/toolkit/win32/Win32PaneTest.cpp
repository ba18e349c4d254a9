// The Windows text pane as programs, tools and users meet it: what each
// input through the system's input queue (keys, typing, the mouse, the
// wheel, the input method) does to the pane, against what the core does for
// it (the core's own tables test that in full, tests/toolkit/text/pane); then
// what only the shell does: the messages of an edit control, the cursor,
// the context menu as a menu, the system's colours, and a line too long
// for an edit control.

#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <functional>
#include <optional>
#include <string>

#include "Win32FormTest.h"
#include "platform/toolkit/TMemo.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32Memo.h"

namespace {

using toolkit::TMemo;

// The two panes differ in what the tests need. Diffs is read-only, has both scroll bars and names
// an arrow cursor, and serves for moves, paging, the mouse and a very long line. Report can be
// edited and has only a vertical bar, so its lines wrap; it names no cursor and shows the default
// one.
class PaneForm : public toolkit::TForm {
public:
    explicit PaneForm(toolkit::TApplication& application)
        : TForm(application, "TPaneForm", R"({
              "kind": "TPaneForm", "name": "Panes", "Caption": "Панели",
              "Left": 40, "Top": 40, "Width": 500, "Height": 400,
              "Font": {"Name": "MS Sans Serif", "Height": -11},
              "controls": [
                {"kind": "TMemo", "name": "Diffs", "Left": 8, "Top": 8, "Width": 300, "Height": 150,
                 "ReadOnly": true, "ScrollBars": "ssBoth", "Cursor": "crArrow", "TabOrder": 0},
                {"kind": "TMemo", "name": "Report", "Left": 8, "Top": 170, "Width": 200, "Height": 100,
                 "ScrollBars": "ssVertical", "TabOrder": 1}]})",
                {}),
          Diffs(find<TMemo>("Diffs")),
          Report(find<TMemo>("Report")) {}

    TMemo& Diffs;
    TMemo& Report;
};

using Selection = std::pair<DWORD, DWORD>;

// Offsets are fetched through the pointers because the message's return value has only 16 bits for
// each. The lower offset comes first, whichever way the selection was made.
Selection selectionOf(HWND pane) {
    DWORD start = 0, end = 0;
    SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

class Win32Pane : public Win32FormTest<PaneForm> {
protected:
    void SetUp() override {
        Win32FormTest::SetUp();
        diffs = windowOf(*form, "Diffs");
        report = windowOf(*form, "Report");
    }

    // Each action is handled before the next is sent, so a drag reaches the pane as separate
    // press, move and release.
    void mouse(HWND pane, POINT at, MouseAction action) {
        sendMouse(pane, at, action);
        settle();
    }
    // Where the pane shows the boundary before `column` of row `row`.
    POINT placeOf(HWND pane, int row, const std::wstring& rowText, std::size_t column) {
        // The width of the first `column` characters is measured in the pane's own font, since a
        // device context starts out with another one. The old font goes back in before the context
        // is released. `column` must not exceed the length of `rowText`.
        const HDC dc = GetDC(pane);
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(pane, WM_GETFONT, 0, 0)));
        SIZE before{};
        GetTextExtentPoint32W(dc, rowText.c_str(), static_cast<int>(column), &before);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(pane, dc);
        // The point lies one pixel right of the boundary, after the margin of 2, and halfway down
        // the row, so that it falls to this column and not to the one before. Rows count from the
        // first one shown.
        return {2 + before.cx + 1, row * metrics.tmHeight + metrics.tmHeight / 2};
    }

    // Gives access to what the tests ask the pane itself rather than through window messages: its
    // editor's composition and whether it is still laying out text.
    toolkit::win32::Win32Memo& reportPane() const {
        return dynamic_cast<toolkit::win32::Win32Memo&>(form->Report.peer());
    }

    HWND diffs = nullptr;
    HWND report = nullptr;
};

}  // namespace

TEST_F(Win32Pane, AnswersTheMessagesOfAMultiLineEditControl) {
    form->Report.setLines({"first", "Ж second"});
    // "first" has 5 units, the line end 2 and "Ж second" 8, which makes 15; the Cyrillic letter
    // counts as one unit, though it takes two bytes in UTF-8.
    EXPECT_EQ(SendMessageW(report, WM_GETTEXTLENGTH, 0, 0), 15);
    EXPECT_EQ(windowText(report), L"first\r\nЖ second");
    wchar_t small[7] = {};
    // A buffer of 7 takes 6 units and the closing zero, so the text is cut between the carriage
    // return and the line feed. The result does not count the zero.
    EXPECT_EQ(SendMessageW(report, WM_GETTEXT, 7, reinterpret_cast<LPARAM>(small)), 6);
    EXPECT_EQ(std::wstring(small), L"first\r") << "cut at the buffer's size, with its zero";

    EXPECT_EQ(SendMessageW(report, EM_SETSEL, 2, 9), 0);
    // Without pointers the answer is packed into the return value, start in the low word and end
    // in the high word.
    EXPECT_EQ(SendMessageW(report, EM_GETSEL, 0, 0), MAKELONG(2, 9));
    SendMessageW(report, WM_COPY, 0, 0);
    EXPECT_EQ(clipboardText(), L"rst\r\nЖ ");
    SendMessageW(report, EM_SETSEL, 0, -1);
    EXPECT_EQ(selectionOf(report), Selection(0, 15));
    // A start of -1 removes the selection. Only the equality of the two bounds is checked, not
    // where the caret is left.
    SendMessageW(report, EM_SETSEL, -1, 0);
    EXPECT_EQ(selectionOf(report).first, selectionOf(report).second) << "nothing selected";
    SendMessageW(report, EM_SETSEL, 9, 2);
    EXPECT_EQ(selectionOf(report), Selection(2, 9)) << "either way round";

    EXPECT_EQ(SendMessageW(report, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(report, EM_LINEINDEX, 1, 0), 7);
    // EM_LINELENGTH takes a character offset, not a line number: offset 8 lies in the second line,
    // which starts at 7 and has 8 units.
    EXPECT_EQ(SendMessageW(report, EM_LINELENGTH, 8, 0), 8);
    EXPECT_EQ(SendMessageW(report, EM_LINEFROMCHAR, 8, 0), 1);
    wchar_t row[16] = {};
    // EM_GETLINE reads the buffer's size from its first element, so this must be set before the
    // call. The message adds no closing zero, which is why the string below is built with its
    // length.
    row[0] = 16;
    EXPECT_EQ(SendMessageW(report, EM_GETLINE, 1, reinterpret_cast<LPARAM>(row)), 8);
    EXPECT_EQ(std::wstring(row, 8), L"Ж second");

    // In word wrap an edit control's lines are the rows shown.
    form->Report.setLines({std::string(200, 'w')});
    // 200 letters without a blank cannot fit a pane 200 pixels wide, so the single line breaks
    // into several rows.
    const LRESULT rows = SendMessageW(report, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(rows, 3);
    // If the break counted as a line end, the second row would start two units after the length of
    // the first.
    EXPECT_EQ(SendMessageW(report, EM_LINEINDEX, 1, 0), SendMessageW(report, EM_LINELENGTH, 0, 0))
        << "a row break adds no character";

    SendMessageW(report, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"one\r\nдва"));
    EXPECT_EQ(form->Report.lines(), (std::vector<std::string>{"one", "два"}));

    // The style is read from the window anew at each call, since EM_SETREADONLY is expected to
    // change it.
    const auto style = [](HWND pane) { return static_cast<DWORD>(GetWindowLongW(pane, GWL_STYLE)); };
    EXPECT_TRUE(style(report) & ES_MULTILINE);
    EXPECT_FALSE(style(report) & ES_READONLY);
    EXPECT_TRUE(style(diffs) & ES_MULTILINE);
    EXPECT_TRUE(style(diffs) & ES_READONLY);
    SendMessageW(report, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(style(report) & ES_READONLY);
    SendMessageW(report, EM_SETREADONLY, FALSE, 0);
    EXPECT_FALSE(style(report) & ES_READONLY);
    wchar_t name[32] = {};
    GetClassNameW(report, name, 32);
    EXPECT_NE(std::wstring(name), L"Edit") << "no system edit control holds a result";
}

namespace {

// A place in a pane's text: its line and the UTF-16 units before it there.
struct At {
    int line;
    int column;
};

// The offset of a place in the pane's text, as an edit control counts: a
// line end is two.
DWORD offsetOf(HWND pane, At at) {
    // For "ab", "cd" the place {1, 1} is 4 + 1 = 5. A line of -1 would make EM_LINEINDEX answer
    // for the caret's line, so kUnchecked must not be passed here.
    return static_cast<DWORD>(SendMessageW(pane, EM_LINEINDEX, static_cast<WPARAM>(at.line), 0) + at.column);
}

// A selection that the case checks itself.
constexpr At kUnchecked{-1, -1};

// What some input leaves in a pane: its lines, its selection (where it
// starts and ends), and what the clipboard holds.
struct NativeCase {
    const char* name;
    bool readOnly;  // in the read-only pane, else in the editable one
    std::vector<std::string> before;
    At from;
    At to;
    std::function<void()> input;
    std::vector<std::string> after;
    At start;  // of the selection afterwards
    At end;
    // Left empty, the clipboard is not checked. The default values here and below let a row of the
    // table end early.
    std::optional<std::wstring> clipboard = {};
    std::function<void()> also = {};  // what else the case checks
};

}  // namespace

TEST_F(Win32Pane, EveryNativeInputDoesWhatTheCoreDoesForIt) {
    // These helpers return functions and send nothing themselves: the table is built first, and
    // the loop at the end runs each input once the pane has its text, focus and selection.
    const auto press = [this](WORD virtualKey, unsigned modifiers = Held_None) {
        return [this, virtualKey, modifiers] { key(virtualKey, modifiers); };
    };
    const auto typing = [this](const char* utf8) { return [this, utf8] { type(utf8); }; };
    // The text is put on the clipboard as part of the input, because the loop first fills the
    // clipboard with a text of its own.
    const auto clipboardThen = [](const wchar_t* text, std::function<void()> input) {
        return [text, input] {
            setClipboardText(text);
            input();
        };
    };
    // The place is worked out only when the input runs. `rowText` must be the text that the row
    // shows then, or the measured column is wrong.
    const auto at = [this](bool readOnly, int row, const wchar_t* rowText, std::size_t column, MouseAction action) {
        return [this, readOnly, row, rowText, column, action] {
            const HWND pane = readOnly ? diffs : report;
            mouse(pane, placeOf(pane, row, rowText, column), action);
        };
    };
    // Lines that begin alike, so that the caret keeps its column where it
    // keeps its place across.
    const std::vector<std::string> words = {"alpha beta", "alpha gamma", "line 2 word"};
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i) many.push_back("line " + std::to_string(i) + " word");
    // Looks at the read-only pane, so only cases that run there can use it.
    const auto firstShown = [this] { return SendMessageW(diffs, EM_GETFIRSTVISIBLELINE, 0, 0); };

    // clang-format off
    const NativeCase cases[] = {
        // Moving and selecting.
        {"Right", false, words, {0, 0}, {0, 0}, press(VK_RIGHT), words, {0, 1}, {0, 1}},
        {"Left", false, words, {0, 2}, {0, 2}, press(VK_LEFT), words, {0, 1}, {0, 1}},
        {"Down", false, words, {0, 3}, {0, 3}, press(VK_DOWN), words, {1, 3}, {1, 3}},
        {"Up", false, words, {1, 3}, {1, 3}, press(VK_UP), words, {0, 3}, {0, 3}},
        {"Home", false, words, {0, 4}, {0, 4}, press(VK_HOME), words, {0, 0}, {0, 0}},
        {"End", false, words, {0, 4}, {0, 4}, press(VK_END), words, {0, 10}, {0, 10}},
        {"Ctrl+Home", false, words, {2, 3}, {2, 3}, press(VK_HOME, Held_Ctrl), words, {0, 0}, {0, 0}},
        {"Ctrl+End", false, words, {0, 0}, {0, 0}, press(VK_END, Held_Ctrl), words, {2, 11}, {2, 11}},
        {"Ctrl+Right", false, words, {0, 0}, {0, 0}, press(VK_RIGHT, Held_Ctrl), words, {0, 6}, {0, 6}},
        {"Ctrl+Left", false, words, {0, 10}, {0, 10}, press(VK_LEFT, Held_Ctrl), words, {0, 6}, {0, 6}},
        {"Shift+End", false, words, {0, 0}, {0, 0}, press(VK_END, Held_Shift), words, {0, 0}, {0, 10}},
        {"Ctrl+Shift+Right, to the next line", false, words, {0, 6}, {0, 6},
         [&] {
             // Two presses take the end of the selection from column 6 past "beta" to the start of
             // the next line.
             key(VK_RIGHT, Held_Ctrl | Held_Shift);
             key(VK_RIGHT, Held_Ctrl | Held_Shift);
         },
         words, {0, 6}, {1, 0}},
        {"Shift+Down", false, words, {0, 2}, {0, 2}, press(VK_DOWN, Held_Shift), words, {0, 2}, {1, 2}},
        {"Ctrl+A", false, words, {1, 1}, {1, 1}, press('A', Held_Ctrl), words, {0, 0}, {2, 11}},
        {"Page Down, and the caret goes along", true, many, {0, 0}, {0, 0}, press(VK_NEXT), many, kUnchecked,
         kUnchecked, {},
         [&] {
             EXPECT_GT(firstShown(), 5);
             // With -1 the message answers for the line that holds the caret, which must be the
             // first one shown after the page.
             EXPECT_EQ(SendMessageW(diffs, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), firstShown());
         }},
        {"Page Up", true, many, {0, 0}, {0, 0},
         [&] {
             key(VK_NEXT);
             key(VK_PRIOR);
         },
         many, {0, 0}, {0, 0}, {}, [&] { EXPECT_EQ(firstShown(), 0); }},
        // Editing.
        {"Backspace", false, {"abcd"}, {0, 2}, {0, 2}, press(VK_BACK), {"acd"}, {0, 1}, {0, 1}},
        {"Delete", false, {"abcd"}, {0, 1}, {0, 1}, press(VK_DELETE), {"acd"}, {0, 1}, {0, 1}},
        {"Enter", false, {"abcd"}, {0, 2}, {0, 2}, press(VK_RETURN), {"ab", "cd"}, {1, 0}, {1, 0}},
        {"typing", false, {"ab"}, {0, 1}, {0, 1}, typing("x!"), {"ax!b"}, {0, 3}, {0, 3}},
        {"typing Cyrillic", false, {"ab"}, {0, 2}, {0, 2}, typing("дельта"), {"abдельта"}, {0, 8}, {0, 8}},
        {"Ctrl+Z after typing and Enter", false, {"ab"}, {0, 2}, {0, 2},
         [&] {
             // A single undo takes back "!", the line break and "д" together, and the caret
             // returns to offset 2.
             type("!");
             key(VK_RETURN);
             type("д");
             key('Z', Held_Ctrl);
         },
         {"ab"}, {0, 2}, {0, 2}},
        {"Ctrl+Z again", false, {"ab"}, {0, 2}, {0, 2},
         [&] {
             // The second Ctrl+Z undoes the first: "!" comes back and is selected, hence the
             // selection from 2 to 3.
             type("!");
             key('Z', Held_Ctrl);
             key('Z', Held_Ctrl);
         },
         {"ab!"}, {0, 2}, {0, 3}},
        // The clipboard: the system's.
        {"Ctrl+C", false, {"ab", "cd"}, {0, 1}, {1, 1}, press('C', Held_Ctrl), {"ab", "cd"}, {0, 1}, {1, 1},
         L"b\r\nc"},
        {"Ctrl+Insert", false, {"ab", "cd"}, {0, 1}, {1, 1}, press(VK_INSERT, Held_Ctrl), {"ab", "cd"}, {0, 1},
         {1, 1}, L"b\r\nc"},
        {"Ctrl+X", false, {"ab", "cd"}, {0, 1}, {1, 1}, press('X', Held_Ctrl), {"ad"}, {0, 1}, {0, 1}, L"b\r\nc"},
        {"Shift+Delete", false, {"ab", "cd"}, {0, 1}, {1, 1}, press(VK_DELETE, Held_Shift), {"ad"}, {0, 1}, {0, 1},
         L"b\r\nc"},
        {"Ctrl+V", false, {"ab"}, {0, 1}, {0, 1}, clipboardThen(L"вставка\r\nвторая", press('V', Held_Ctrl)),
         {"aвставка", "втораяb"}, {1, 6}, {1, 6}},
        {"Shift+Insert", false, {"ab"}, {0, 1}, {0, 1}, clipboardThen(L"p\r\nq", press(VK_INSERT, Held_Shift)),
         {"ap", "qb"}, {1, 1}, {1, 1}},
        // A read-only pane takes none of it but the moves, Ctrl+A and Ctrl+C.
        {"typing, read-only", true, {"abc"}, {0, 1}, {0, 1}, typing("x"), {"abc"}, {0, 1}, {0, 1}},
        {"Backspace, read-only", true, {"abc"}, {0, 1}, {0, 1}, press(VK_BACK), {"abc"}, {0, 1}, {0, 1}},
        {"Enter, read-only", true, {"abc"}, {0, 1}, {0, 1}, press(VK_RETURN), {"abc"}, {0, 1}, {0, 1}},
        {"Ctrl+V, read-only", true, {"abc"}, {0, 1}, {0, 1}, clipboardThen(L"p", press('V', Held_Ctrl)), {"abc"},
         {0, 1}, {0, 1}},
        {"Ctrl+X, read-only", true, {"abc"}, {0, 0}, {0, 2}, press('X', Held_Ctrl), {"abc"}, {0, 0}, {0, 2}},
        {"Shift+Down and Ctrl+C, read-only", true, {"только", "чтение"}, {0, 0}, {0, 0},
         [&] {
             // Shift+Down from the line's start selects the line with its end, so the copied text
             // closes with a line break.
             key(VK_DOWN, Held_Shift);
             key('C', Held_Ctrl);
         },
         {"только", "чтение"}, {0, 0}, {1, 0}, L"только\r\n"},
        // The mouse and the wheel.
        {"a click", true, many, {0, 0}, {0, 0}, at(true, 2, L"line 2 word", 5, MouseAction::Click), many, {2, 5},
         {2, 5}},
        {"a drag", true, many, {0, 0}, {0, 0},
         [&] {
             // Press, move and release span rows 1 to 3 of a view still at its top, and the
             // selection runs from the place pressed to the place released.
             mouse(diffs, placeOf(diffs, 1, L"line 1 word", 3), MouseAction::Press);
             mouse(diffs, placeOf(diffs, 3, L"line 3 word", 6), MouseAction::Move);
             mouse(diffs, placeOf(diffs, 3, L"line 3 word", 6), MouseAction::Release);
         },
         many, {1, 3}, {3, 6}},
        {"a double click", true, many, {0, 0}, {0, 0}, at(true, 4, L"line 4 word", 8, MouseAction::DoubleClick), many,
         {4, 7}, {4, 11}},
        {"the wheel moves the view, not the caret", true, many, {0, 0}, {0, 0},
         [&] {
             sendWheel(diffs, -WHEEL_DELTA);
             settle();
         },
         many, {0, 0}, {0, 0}, {}, [&] { EXPECT_GT(firstShown(), 0); }},
        // The input method.
        {"a composition, shown until it is completed", false, {"ab"}, {0, 2}, {0, 2},
         [&] {
             const HIMC context = ImmGetContext(report);
             // A failed ASSERT leaves only this lambda; the loop's checks of the case still run.
             ASSERT_NE(context, nullptr);
             const std::wstring composed = L"日本";
             // The composition is set as an input method would set it. Its length is given in
             // bytes: two characters of two bytes make 4.
             ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(composed.c_str()),
                                                  static_cast<DWORD>(composed.size() * sizeof(wchar_t)), nullptr, 0));
             settle();
             EXPECT_EQ(reportPane().editor().composition(), u"日本") << "shown while it is typed";
             EXPECT_EQ(form->Report.lines(), std::vector<std::string>{"ab"}) << "not yet in the text";
             // Completing the composition turns it into a result, and only then do the two
             // characters enter the text, with the caret after them at 4.
             ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
             settle();
             ImmReleaseContext(report, context);
         },
         {"ab日本"}, {0, 4}, {0, 4}, {}, [&] { EXPECT_TRUE(reportPane().editor().composition().empty()); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Adds the row's name to each failure below, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        TMemo& memo = c.readOnly ? form->Diffs : form->Report;
        const HWND pane = c.readOnly ? diffs : report;
        // The text comes before the selection, because the offsets are worked out from the lines
        // the pane then holds.
        memo.setLines(c.before);
        memo.setFocus();
        settle();
        SendMessageW(pane, EM_SETSEL, offsetOf(pane, c.from), offsetOf(pane, c.to));
        // Four cases in turn expect the same copied text. Without this reset, a copy that did
        // nothing would pass on what the case before it had left.
        setClipboardText(L"before");
        c.input();
        EXPECT_EQ(memo.lines(), c.after);
        // A line of -1 marks a selection that the case leaves to its own check. Otherwise the
        // bounds are compared in order, whichever end the caret is at.
        if (c.start.line >= 0) {
            EXPECT_EQ(selectionOf(pane), Selection(offsetOf(pane, c.start), offsetOf(pane, c.end)));
        }
        if (c.clipboard) {
            EXPECT_EQ(clipboardText(), *c.clipboard);
        }
        if (c.also) c.also();
    }
}

TEST_F(Win32Pane, ShowsTheCursorItsDescriptionNames) {
    const auto cursorOver = [](HWND pane) {
        // The message is sent directly, with the hit-test code in the low word and the mouse
        // message in the high word, so the result does not depend on where the pointer is.
        SendMessageW(pane, WM_SETCURSOR, reinterpret_cast<WPARAM>(pane), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared.
    EXPECT_EQ(cursorOver(diffs), LoadCursorW(nullptr, IDC_ARROW)) << "crArrow";
    EXPECT_EQ(cursorOver(report), LoadCursorW(nullptr, IDC_IBEAM)) << "the text cursor by default";
}

TEST_F(Win32Pane, ContextMenuOffersWhatAppliesAndItsCommandsWork) {
    form->Report.setLines({"report"});
    form->Report.setFocus();
    settle();
    // The selection makes Cut, Copy and Delete apply, and the text put on the clipboard does the
    // same for Paste. Undo is the one item expected to be disabled, as nothing has been edited.
    key(VK_END, Held_Shift);
    setClipboardText(L"p");
    MenuSeen seen = contextMenuOf(report, {20, 5});
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.items,
              (std::vector<std::wstring>{L"&Отменить\tCtrl+Z", L"&Вырезать\tCtrl+X", L"&Копировать\tCtrl+C",
                                         L"Вст&авить\tCtrl+V", L"&Удалить\tDel", L"Выделить &всё\tCtrl+A"}));
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, true, true, true, true, true}));

    form->Diffs.setLines({"только", "чтение"});
    seen = contextMenuOf(diffs, {20, 5});
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"&Копировать\tCtrl+C", L"Выделить &всё\tCtrl+A"}));
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, true})) << "nothing selected to copy";
    // Two words of 6 letters and one line end make 6 + 2 + 6 = 14. contextMenuOf picks the last
    // item, which is Select All in this menu.
    EXPECT_EQ(selectionOf(diffs), Selection(0, 14)) << "Select All was picked";
}

TEST_F(Win32Pane, PaintsTextAndSelectionInTheSystemsColours) {
    form->Report.setLines({"MMMM MMMM", "MMMM"});
    RedrawWindow(report, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ClientPixels shot = capture(report);
    // `shot` is captured by reference, so after the second capture the same lambda searches the
    // new picture.
    const auto shows = [&](COLORREF colour) {
        return std::find(shot.pixels.begin(), shot.pixels.end(), colour) != shot.pixels.end();
    };
    EXPECT_TRUE(shows(GetSysColor(COLOR_WINDOW)));
    EXPECT_TRUE(shows(GetSysColor(COLOR_WINDOWTEXT)));
    // Checked before anything is selected, so that finding the colour after Ctrl+A can only come
    // from the selection.
    EXPECT_FALSE(shows(GetSysColor(COLOR_HIGHLIGHT)));
    form->Report.setFocus();
    settle();
    key('A', Held_Ctrl);
    RedrawWindow(report, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    shot = capture(report);
    EXPECT_TRUE(shows(GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(Win32Pane, ALineTooLongForAnEditControlScrollsToItsEnd) {
    toolkit::LineStore lines;
    // The line has 4,000,003 characters, far more than 16-bit offsets reach. It is the first line,
    // so its end is also its offset in the text.
    lines.append(std::string(4'000'000, 'x') + "END");
    lines.append("next");
    form->Diffs.appendLines(std::move(lines));
    form->Diffs.setFocus();
    settle();
    key(VK_END);
    DWORD start = 0, end = 0;
    // EM_GETSEL returns -1 when an offset does not fit in 16 bits, but the two pointers still
    // receive the full values.
    EXPECT_EQ(SendMessageW(diffs, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)), -1)
        << "past what a 16-bit answer holds";
    EXPECT_EQ(end, 4'000'003u);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(diffs, SB_HORZ, &bar));
    // nMax is itself part of the range, so the last position a page can take is nMax - nPage + 1:
    // with nMax 999 and a page of 100 that is 900.
    EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1) << "at the far end";
    RedrawWindow(diffs, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const ClientPixels shot = capture(diffs);
    EXPECT_NE(std::find(shot.pixels.begin(), shot.pixels.end(), GetSysColor(COLOR_WINDOWTEXT)), shot.pixels.end())
        << "the line's end shows";
    // For a horizontal bar SB_TOP has the same value as SB_LEFT and asks for the far left.
    SendMessageW(diffs, WM_HSCROLL, SB_TOP, 0);
    ASSERT_TRUE(GetScrollInfo(diffs, SB_HORZ, &bar));
    EXPECT_EQ(bar.nPos, 0);
}

// A wrapped line of many bytes is laid out a piece at a time, its scroll
// bar following it only now and then meanwhile: once it is laid out, the
// bar spans every row, and the pane shows what it shows painted anew.
TEST_F(Win32Pane, ALongWrappedLineEndsLaidOutWithItsScrollBarOverEveryRow) {
    std::string numbers;
    // The text runs "0, 1, 2, " and so on, past three million bytes. Its blanks give the wrapping
    // places to break, and the changing numbers make rows differ, so a row painted in the wrong
    // place would show.
    for (int i = 0; numbers.size() < 3'000'000; ++i) numbers += std::to_string(i) + ", ";
    form->Report.setLines({numbers});
    settle();
    // The limit keeps a layout that does not finish from hanging the test: 10,000 waits of at most
    // 20 ms are about 200 seconds of waiting.
    for (int round = 0; reportPane().layingOut() && round < 10'000; ++round) {
        // Waits for new messages instead of spinning. MWMO_INPUTAVAILABLE makes it return for
        // input that is already in the queue, too.
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        settle();
    }
    // Tells a finished layout from a loop that ran out of rounds, since the checks below hold only
    // for the former.
    ASSERT_FALSE(reportPane().layingOut());
    settle();
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(report, SB_VERT, &bar));
    EXPECT_GT(SendMessageW(report, EM_GETLINECOUNT, 0, 0), 1000);
    // The bar's range starts at 0, so its highest value is one less than the number of rows.
    EXPECT_EQ(bar.nMax + 1, SendMessageW(report, EM_GETLINECOUNT, 0, 0));
    // The picture is taken before the redraw is forced, and with the frame, so a scroll bar or row
    // left outdated by the layout would differ from the fresh painting.
    const ClientPixels shown = captureWithFrame(report);
    RedrawWindow(report, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_TRUE(captureWithFrame(report).pixels == shown.pixels);
}
