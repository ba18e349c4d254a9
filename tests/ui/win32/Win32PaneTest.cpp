// The Windows text pane as programs, tools and users meet it: the messages
// of an edit control, the keyboard, the mouse, the wheel, the context menu,
// the cursor, the input method, what it paints, and a line too long for an
// edit control. Real input through the system's input queue.

#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include "Win32FormTest.h"
#include "platform/toolkit/TMemo.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32Memo.h"

namespace {

using toolkit::TMemo;

// Holds two text panes that differ where the tests need it: Diffs is read-only with both scroll
// bars and an arrow cursor, Report can be edited and has only a vertical bar, so its long lines
// wrap. The fixture below finds their windows, and the tests then drive a pane with messages or
// real input and compare what its window answers with what the control holds.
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

    // Bound by name once the base class has built the controls, so the names here and in the
    // description must agree.
    TMemo& Diffs;
    TMemo& Report;
};

using Selection = std::pair<DWORD, DWORD>;

// Asks through the two pointers, which carry full 32-bit offsets; the message's return value packs
// both ends into 16 bits each. Offsets count UTF-16 units from the start of the text, a line break
// counting as two.
Selection selectionOf(HWND pane) {
    DWORD start = 0, end = 0;
    SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

class Win32Pane : public Win32FormTest<PaneForm> {
protected:
    // The base class goes first, as the lookups need the form to exist.
    void SetUp() override {
        Win32FormTest::SetUp();
        diffs = windowOf(*form, "Diffs");
        report = windowOf(*form, "Report");
    }

    // Settles after the input, so that the pane has handled it before a test reads the result.
    void mouse(HWND pane, POINT at, MouseAction action) {
        sendMouse(pane, at, action);
        settle();
    }
    // Where the pane shows the boundary before `column` of row `row`.
    POINT placeOf(HWND pane, int row, const std::wstring& rowText, std::size_t column) {
        const HDC dc = GetDC(pane);
        // Measured in the pane's own font; a fresh device context has another one selected, and
        // the columns would come out wrong.
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(pane, WM_GETFONT, 0, 0)));
        SIZE before{};
        GetTextExtentPoint32W(dc, rowText.c_str(), static_cast<int>(column), &before);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(pane, dc);
        // The height is the middle of the row: with rows 13 pixels high, row 2 gives 2 * 13 + 13 /
        // 2 = 32. Scrolling is not taken into account, so the pane must stand at its top and left
        // when this is used.
        return {2 + before.cx + 1, row * metrics.tmHeight + metrics.tmHeight / 2};
    }

    HWND diffs = nullptr;
    HWND report = nullptr;
};

}  // namespace

TEST_F(Win32Pane, AnswersTheMessagesOfAMultiLineEditControl) {
    // The offsets used below: "first" takes 0 to 4, its line break 5 and 6, and the second line
    // starts at 7 with 8 characters, 15 in all.
    form->Report.setLines({"first", "Ж second"});
    EXPECT_EQ(SendMessageW(report, WM_GETTEXTLENGTH, 0, 0), 15);
    EXPECT_EQ(windowText(report), L"first\r\nЖ second");
    wchar_t small[7] = {};
    // The size given counts the closing zero, so 7 leaves room for six characters and the cut
    // falls inside the line break.
    EXPECT_EQ(SendMessageW(report, WM_GETTEXT, 7, reinterpret_cast<LPARAM>(small)), 6);
    EXPECT_EQ(std::wstring(small), L"first\r") << "cut at the buffer's size, with its zero";

    EXPECT_EQ(SendMessageW(report, EM_SETSEL, 2, 9), 0);
    // Without pointers the answer comes packed: the start in the low word, the end in the high
    // one.
    EXPECT_EQ(SendMessageW(report, EM_GETSEL, 0, 0), MAKELONG(2, 9));
    SendMessageW(report, WM_COPY, 0, 0);
    EXPECT_EQ(clipboardText(), L"rst\r\nЖ ");
    // An end of -1 stands for the end of the text, while a start of -1, below, drops the
    // selection.
    SendMessageW(report, EM_SETSEL, 0, -1);
    EXPECT_EQ(selectionOf(report), Selection(0, 15));
    SendMessageW(report, EM_SETSEL, -1, 0);
    EXPECT_EQ(selectionOf(report).first, selectionOf(report).second) << "nothing selected";
    SendMessageW(report, EM_SETSEL, 9, 2);
    EXPECT_EQ(selectionOf(report), Selection(2, 9)) << "either way round";

    EXPECT_EQ(SendMessageW(report, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(report, EM_LINEINDEX, 1, 0), 7);
    // This message takes a character's offset and not a line number: offset 8 lies in the second
    // line, whose length is 8.
    EXPECT_EQ(SendMessageW(report, EM_LINELENGTH, 8, 0), 8);
    EXPECT_EQ(SendMessageW(report, EM_LINEFROMCHAR, 8, 0), 1);
    wchar_t row[16] = {};
    // The first word of the buffer tells the pane how many characters fit. The answer is not
    // promised a closing zero, so the text is read by the length returned.
    row[0] = 16;
    EXPECT_EQ(SendMessageW(report, EM_GETLINE, 1, reinterpret_cast<LPARAM>(row)), 8);
    EXPECT_EQ(std::wstring(row, 8), L"Ж second");

    // In word wrap an edit control's lines are the rows shown.
    form->Report.setLines({std::string(200, 'w')});
    const LRESULT rows = SendMessageW(report, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(rows, 3);
    // Row 1 starts right where row 0 ends; a break counted as a real line end would put it two
    // further on.
    EXPECT_EQ(SendMessageW(report, EM_LINEINDEX, 1, 0), SendMessageW(report, EM_LINELENGTH, 0, 0))
        << "a row break adds no character";

    SendMessageW(report, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"one\r\nдва"));
    EXPECT_EQ(form->Report.lines(), (std::vector<std::string>{"one", "два"}));

    // Reads the style afresh at each call, so that the change made by EM_SETREADONLY shows.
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

TEST_F(Win32Pane, KeyboardMovesSelectsCopiesCutsPastesAndUndoes) {
    form->Report.setLines({"alpha beta", "gamma"});
    form->Report.setFocus();
    settle();
    // The caret is still at the start after setLines, so this selects the ten characters of the
    // first line.
    key(VK_END, Held_Shift);
    EXPECT_EQ(selectionOf(report), Selection(0, 10));
    key(VK_HOME);
    key(VK_RIGHT, Held_Ctrl);
    EXPECT_EQ(selectionOf(report), Selection(6, 6)) << "a word to the right";
    // From 6, two words to the right end at 12: "beta" runs to 10, and the line break takes 10 and
    // 11.
    key(VK_RIGHT, Held_Ctrl | Held_Shift);
    key(VK_RIGHT, Held_Ctrl | Held_Shift);
    EXPECT_EQ(selectionOf(report), Selection(6, 12)) << "to the next line";
    key(VK_DOWN);
    // Selects everything whatever the caret did before: 10 + 2 + 5 = 17.
    key('A', Held_Ctrl);
    EXPECT_EQ(selectionOf(report), Selection(0, 17));
    key('C', Held_Ctrl);
    EXPECT_EQ(clipboardText(), L"alpha beta\r\ngamma");

    key(VK_END, Held_Ctrl);
    type("!");
    key(VK_RETURN);
    type("дельта");
    EXPECT_EQ(form->Report.lines(), (std::vector<std::string>{"alpha beta", "gamma!", "дельта"}));
    // The "!", the new line and the word typed after it form one step of undo. A second Ctrl+Z
    // takes back the undo itself, so the text returns.
    key('Z', Held_Ctrl);
    EXPECT_EQ(form->Report.lines(), (std::vector<std::string>{"alpha beta", "gamma"})) << "the typing undone at once";
    key('Z', Held_Ctrl);
    EXPECT_EQ(form->Report.lines().back(), "дельта") << "and done again";

    key(VK_HOME, Held_Ctrl);
    key(VK_END, Held_Shift);
    // The selection stops short of the line break, so the cut leaves an empty first line. The
    // paste below fills it, and its two lines make four with the two that stayed.
    key('X', Held_Ctrl);
    EXPECT_EQ(clipboardText(), L"alpha beta");
    EXPECT_EQ(form->Report.lines().front(), "");
    setClipboardText(L"вставка\r\nвторая");
    key('V', Held_Ctrl);
    EXPECT_EQ(form->Report.lines(), (std::vector<std::string>{"вставка", "вторая", "gamma!", "дельта"}));

    // A read-only pane takes none of it but the moves, Ctrl+A and Ctrl+C.
    form->Diffs.setLines({"только", "чтение"});
    form->Diffs.setFocus();
    settle();
    type("x");
    key(VK_BACK);
    key(VK_RETURN);
    key('V', Held_Ctrl);
    key('X', Held_Ctrl);
    EXPECT_EQ(form->Diffs.lines(), (std::vector<std::string>{"только", "чтение"}));
    // Selects from the start of the first line to the start of the second, line break included,
    // which also shows that the refused keys left the caret where it was.
    key(VK_DOWN, Held_Shift);
    key('C', Held_Ctrl);
    EXPECT_EQ(clipboardText(), L"только\r\n");
}

TEST_F(Win32Pane, PageKeysAndTheWheelScrollAndTheMouseSelects) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i) + " word");
    form->Diffs.setLines(lines);
    form->Diffs.setFocus();
    settle();
    key(VK_NEXT);
    const LRESULT page = SendMessageW(diffs, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(page, 5);
    // An offset of -1 asks for the line of the caret.
    EXPECT_EQ(SendMessageW(diffs, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), page) << "the caret went along";
    key(VK_PRIOR);
    EXPECT_EQ(SendMessageW(diffs, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    sendWheel(diffs, -WHEEL_DELTA);
    settle();
    EXPECT_GT(SendMessageW(diffs, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(selectionOf(diffs).first, 0u) << "the wheel moves the view, not the caret";
    // Turns the view back to the top, which placeOf counts its rows from.
    sendWheel(diffs, WHEEL_DELTA);
    settle();

    const auto offsetOf = [&](int line, std::size_t column) {
        return static_cast<DWORD>(SendMessageW(diffs, EM_LINEINDEX, line, 0) + static_cast<LRESULT>(column));
    };
    mouse(diffs, placeOf(diffs, 2, L"line 2 word", 5), MouseAction::Click);
    EXPECT_EQ(selectionOf(diffs), Selection(offsetOf(2, 5), offsetOf(2, 5)));
    mouse(diffs, placeOf(diffs, 1, L"line 1 word", 3), MouseAction::Press);
    mouse(diffs, placeOf(diffs, 3, L"line 3 word", 6), MouseAction::Move);
    mouse(diffs, placeOf(diffs, 3, L"line 3 word", 6), MouseAction::Release);
    EXPECT_EQ(selectionOf(diffs), Selection(offsetOf(1, 3), offsetOf(3, 6)));
    // Column 8 lies inside "word", which takes columns 7 to 11, so the whole word is selected and
    // not the space before it.
    mouse(diffs, placeOf(diffs, 4, L"line 4 word", 8), MouseAction::DoubleClick);
    EXPECT_EQ(selectionOf(diffs), Selection(offsetOf(4, 7), offsetOf(4, 11))) << "the word";
}

TEST_F(Win32Pane, ShowsTheCursorItsDescriptionNames) {
    const auto cursorOver = [](HWND pane) {
        // Sent straight to the pane, so the real mouse need not be over it. The system's cursors
        // are shared, so the handles can be compared.
        SendMessageW(pane, WM_SETCURSOR, reinterpret_cast<WPARAM>(pane), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    EXPECT_EQ(cursorOver(diffs), LoadCursorW(nullptr, IDC_ARROW)) << "crArrow";
    EXPECT_EQ(cursorOver(report), LoadCursorW(nullptr, IDC_IBEAM)) << "the text cursor by default";
}

namespace {

// The two lists run in step: item i is enabled when enabled[i] is true. Separators are in neither.
struct MenuSeen {
    std::vector<std::wstring> items;
    std::vector<bool> enabled;
    bool shown = false;
};
// Global because a timer's callback gets no pointer of the caller's own.
MenuSeen menuSeen;

// Reads the context menu once it shows and picks its last item.
void CALLBACK readMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    // The window class the system gives its popup menus.
    const HWND popup = FindWindowW(L"#32768", nullptr);
    // Not there yet: the timer stays, and the next tick looks again.
    if (!popup || !IsWindowVisible(popup)) return;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    if (!menu) return;
    // Stopped before anything is read, so that a later tick does not add the items twice or send
    // the keys again.
    KillTimer(nullptr, timer);
    menuSeen.shown = true;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        wchar_t label[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), label, 64, MF_BYPOSITION);
        menuSeen.items.push_back(label);
        menuSeen.enabled.push_back(!(state & (MF_GRAYED | MF_DISABLED)));
    }
    // With no item chosen yet, Up goes round to the last one, and Enter picks it and closes the
    // menu.
    sendKey(VK_UP);
    sendKey(VK_RETURN);
}

MenuSeen contextMenuOf(HWND pane, POINT at) {
    menuSeen = {};
    // Set before the click: an open menu runs a message loop of its own and holds up this thread
    // until it closes, so only a timer fired from that loop can read and answer it.
    SetTimer(nullptr, 0, 10, &readMenu);
    sendMouse(pane, at, MouseAction::RightClick);
    settle();
    return menuSeen;
}

}  // namespace

TEST_F(Win32Pane, ContextMenuOffersWhatAppliesAndItsCommandsWork) {
    form->Report.setLines({"report"});
    form->Report.setFocus();
    settle();
    key(VK_END, Held_Shift);
    setClipboardText(L"p");
    MenuSeen seen = contextMenuOf(report, {20, 5});
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"&Отменить\tCtrl+Z", L"&Вырезать\tCtrl+X", L"&Копировать\tCtrl+C",
                                                    L"Вст&авить\tCtrl+V", L"&Удалить\tDel", L"Выделить &всё\tCtrl+A"}));
    // Only Undo is off, as nothing was edited since the lines were set; the selection and the
    // clipboard's text turn on the others.
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, true, true, true, true, true}));

    form->Diffs.setLines({"только", "чтение"});
    seen = contextMenuOf(diffs, {20, 5});
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"&Копировать\tCtrl+C", L"Выделить &всё\tCtrl+A"}));
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, true})) << "nothing selected to copy";
    // The menu's last item took effect: 6 + 2 + 6 = 14, the whole text.
    EXPECT_EQ(selectionOf(diffs), Selection(0, 14)) << "Select All was picked";
}

TEST_F(Win32Pane, InputMethodCompositionShowsInThePaneUntilItIsCommitted) {
    form->Report.setLines({"ab"});
    form->Report.setFocus();
    settle();
    // The caret goes behind "ab", where the committed text is expected.
    key(VK_END);
    const HIMC context = ImmGetContext(report);
    ASSERT_NE(context, nullptr);
    const std::wstring composed = L"日本";
    // The length is in bytes: two characters make 4.
    ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(composed.c_str()),
                                         static_cast<DWORD>(composed.size() * sizeof(wchar_t)), nullptr, 0));
    settle();
    // No edit control message tells the composition, so it is read from the pane's own editor.
    auto* memo = dynamic_cast<toolkit::win32::Win32Memo*>(&form->Report.peer());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->editor().composition(), u"日本") << "shown while it is typed";
    EXPECT_EQ(form->Report.lines(), std::vector<std::string>{"ab"}) << "not yet in the text";
    // Commits the composition as if the user had accepted it; only then does it join the text.
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    settle();
    ImmReleaseContext(report, context);
    EXPECT_EQ(form->Report.lines(), std::vector<std::string>{"ab日本"});
    EXPECT_TRUE(memo->editor().composition().empty());
}

TEST_F(Win32Pane, PaintsTextAndSelectionInTheSystemsColours) {
    form->Report.setLines({"MMMM MMMM", "MMMM"});
    // RDW_UPDATENOW paints before the call returns, so the capture shows the present state.
    RedrawWindow(report, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ClientPixels shot = capture(report);
    // Holds the picture by reference, so after the second capture it searches the new one.
    const auto shows = [&](COLORREF colour) {
        return std::find(shot.pixels.begin(), shot.pixels.end(), colour) != shot.pixels.end();
    };
    EXPECT_TRUE(shows(GetSysColor(COLOR_WINDOW)));
    EXPECT_TRUE(shows(GetSysColor(COLOR_WINDOWTEXT)));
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
    // A line of 4,000,000 + 3 characters, so End must put the caret at 4,000,003.
    lines.append(std::string(4'000'000, 'x') + "END");
    lines.append("next");
    form->Diffs.appendLines(std::move(lines));
    form->Diffs.setFocus();
    settle();
    key(VK_END);
    DWORD start = 0, end = 0;
    // Either end past 65535 makes the packed answer -1; the pointers still get the true offsets.
    EXPECT_EQ(SendMessageW(diffs, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)), -1)
        << "past what a 16-bit answer holds";
    EXPECT_EQ(end, 4'000'003u);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(diffs, SB_HORZ, &bar));
    // The furthest a scroll bar goes is a page short of its range: with nMax 999 and a page of
    // 100, position 900.
    EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1) << "at the far end";
    RedrawWindow(diffs, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const ClientPixels shot = capture(diffs);
    EXPECT_NE(std::find(shot.pixels.begin(), shot.pixels.end(), GetSysColor(COLOR_WINDOWTEXT)), shot.pixels.end())
        << "the line's end shows";
    // SB_TOP has the same value as SB_LEFT, so on the horizontal bar it means the far left.
    SendMessageW(diffs, WM_HSCROLL, SB_TOP, 0);
    ASSERT_TRUE(GetScrollInfo(diffs, SB_HORZ, &bar));
    EXPECT_EQ(bar.nPos, 0);
}
