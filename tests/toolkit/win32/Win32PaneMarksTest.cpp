// Two Windows text panes paired as the window's difference panes are: the
// marks painted in the system's colours, Alt+Down and Alt+Up through the
// system's input queue, the context menu's items as the menu shows them,
// and the two panes moving together.

#include <gtest/gtest.h>

#include <windows.h>

#include "Win32FormTest.h"
#include "platform/toolkit/TMemo.h"
#include "platform/toolkit/win32/Win32Memo.h"
#include "toolkit/text/MarksOfLines.h"

namespace {

using toolkit::TMemo;
using Lines = std::vector<std::string>;

// Two read-only memos of one size, with both scroll bars, stand one above the other. Only "Left"
// names a partner in its description, yet the tests send input to either pane and expect the other
// to follow. find runs in the member initialisers, after the base constructor has been given the
// description.
class PairForm : public toolkit::TForm {
public:
    explicit PairForm(toolkit::TApplication& application)
        : TForm(application, "TPairForm", R"({
              "kind": "TPairForm", "name": "Pair", "Caption": "Пара",
              "Left": 40, "Top": 40, "Width": 500, "Height": 400,
              "Font": {"Name": "MS Sans Serif", "Height": -11},
              "controls": [
                {"kind": "TMemo", "name": "Left", "Left": 8, "Top": 8, "Width": 300, "Height": 150,
                 "ReadOnly": true, "ScrollBars": "ssBoth", "TabOrder": 0, "PairedWith": "Right"},
                {"kind": "TMemo", "name": "Right", "Left": 8, "Top": 170, "Width": 300, "Height": 150,
                 "ReadOnly": true, "ScrollBars": "ssBoth", "TabOrder": 1}]})",
                {}),
          Left(find<TMemo>("Left")),
          Right(find<TMemo>("Right")) {}

    TMemo& Left;
    TMemo& Right;
};

// Gives the end of the selection, which is the caret's place as long as nothing is selected.
// EM_GETSEL reports the two bounds in order and does not say at which of them the caret stands.
DWORD caretOf(HWND pane) {
    DWORD start = 0, end = 0;
    SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
}

class Win32PaneMarks : public Win32FormTest<PairForm> {
protected:
    // The base's SetUp comes first, because `form` is dereferenced right after it.
    void SetUp() override {
        Win32FormTest::SetUp();
        left = windowOf(*form, "Left");
        right = windowOf(*form, "Right");
    }

    // The lines of both panes, and their marks as a run finds them.
    void show(const Lines& first, const Lines& second) {
        form->Left.setLines(first);
        form->Right.setLines(second);
        // The marks go in after the lines they refer to, and only through the left pane; the right
        // one shows its own side of them through the pairing.
        form->Left.appendMarks(marksOfLines(first, second));
        settle();
    }

    // The pixels of row `row` between the places before columns `from` and
    // `to` of `text`, a pixel in from either side.
    static RECT cells(HWND pane, int row, const std::wstring& text, int from, int to) {
        // Both edges are measured from the start of the row, 2 being the margin left of the text:
        // columns 3 to 4 of "abcXdef" lie between the widths of "abc" and "abcX". The inset of one
        // pixel keeps a neighbour's colour out. Rows count from the top of the client area, so the
        // pane must not be scrolled.
        const int height = textExtent(pane, L"M").cy;
        const int left = 2 + textExtent(pane, text.substr(0, static_cast<std::size_t>(from))).cx;
        const int right = 2 + textExtent(pane, text.substr(0, static_cast<std::size_t>(to))).cx;
        return {left + 1, row * height + 1, right - 1, (row + 1) * height - 1};
    }
    // One pixel of exactly this colour is enough. The area is cut to the picture so that at()
    // stays within its pixels; right and bottom are exclusive, and an area wholly outside the
    // picture gives false.
    static bool shows(const ClientPixels& shot, COLORREF colour, const RECT& area) {
        for (int y = std::max(0L, area.top); y < std::min<LONG>(shot.height, area.bottom); ++y)
            for (int x = std::max(0L, area.left); x < std::min<LONG>(shot.width, area.right); ++x)
                if (shot.at(x, y) == colour) return true;
        return false;
    }
    // The cast is to a reference, so a peer of another type throws and fails the test.
    COLORREF tint() const { return dynamic_cast<toolkit::win32::Win32Memo&>(form->Left.peer()).markTint(); }

    HWND left = nullptr;
    HWND right = nullptr;
};

}  // namespace

TEST_F(Win32PaneMarks, AreDrawnInTheSystemsColoursUnderTheSelection) {
    show({"abcXdef", "abc"}, {"abcYdef", "abcdef"});
    // The tint has to differ from both system colours, or the pixel searches below could not tell
    // a mark from plain background or from the selection.
    EXPECT_NE(tint(), GetSysColor(COLOR_WINDOW));
    EXPECT_NE(tint(), GetSysColor(COLOR_HIGHLIGHT));
    // RDW_UPDATENOW has the pane paint before the call returns, so the capture shows the present
    // state.
    RedrawWindow(left, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ClientPixels shot = capture(left);
    EXPECT_TRUE(shows(shot, tint(), cells(left, 0, L"abcXdef", 3, 4))) << "the X that differs";
    EXPECT_FALSE(shows(shot, tint(), cells(left, 0, L"abcXdef", 0, 3))) << "what agrees before it";
    EXPECT_FALSE(shows(shot, tint(), cells(left, 0, L"abcXdef", 4, 7))) << "and after it";
    // The pane's own line is "abc"; the blank in the measured text gives the width of the place
    // after its end, where the missing "def" is marked.
    EXPECT_TRUE(shows(shot, tint(), cells(left, 1, L"abc ", 3, 4))) << "a blank's width at the end of the shorter";
    RedrawWindow(right, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(shows(capture(right), tint(), cells(right, 1, L"abcdef", 3, 6))) << "what the longer has more";

    // Offsets 2 to 5 select "cXd", so the marked X at 3 to 4 lies wholly inside the selection.
    SendMessageW(left, EM_SETSEL, 2, 5);
    RedrawWindow(left, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    shot = capture(left);
    EXPECT_FALSE(shows(shot, tint(), cells(left, 0, L"abcXdef", 3, 4))) << "the selection over the mark";
    EXPECT_TRUE(shows(shot, GetSysColor(COLOR_HIGHLIGHT), cells(left, 0, L"abcXdef", 3, 4)));
}

TEST_F(Win32PaneMarks, AltDownAndAltUpMoveTheCaretToTheMarks) {
    show({"abcXdef", "same", "xyz"}, {"abcYdef", "same!", "xyw"});
    form->Left.setFocus();
    settle();
    // "abcXdef\r\nsame\r\nxyz": the X, the end of "same", the z.
    const DWORD marks[] = {3, 13, 17, 17};
    // With two units for each line end, "same" starts at 7 + 2 = 9 and ends at 13, "xyz" starts at
    // 15 and its z is at 17. The fourth press finds no further mark, so 17 is expected twice.
    for (const DWORD expected : marks) {
        key(VK_DOWN, Held_Alt);
        EXPECT_EQ(caretOf(left), expected);
    }
    key(VK_UP, Held_Alt);
    EXPECT_EQ(caretOf(left), 13u);
    // Lines are compared, not offsets, since these drift apart: "same!" puts the right pane's
    // third line at 16, where the left one's is at 15.
    EXPECT_EQ(SendMessageW(right, EM_LINEFROMCHAR, caretOf(right), 0), 1) << "the other's caret on the same line";
    EXPECT_EQ(GetFocus(), left) << "the keys are the pane's, not the window's";
}

TEST_F(Win32PaneMarks, TheMenuGoesToTheDifferencesAndTurnsMovingTogetherOffAndOn) {
    show({"abcX"}, {"abcY"});
    // contextMenuOf also picks the last item, here the one for moving together, so reading the
    // menu switches it off as well.
    MenuSeen seen = contextMenuOf(left);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"&Копировать\tCtrl+C", L"Выделить &всё\tCtrl+A",
                                                     L"&Следующее расхождение\tAlt+Down",
                                                     L"&Предыдущее расхождение\tAlt+Up", L"Прокручивать в&месте"}));
    EXPECT_EQ(seen.checked, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_FALSE(dynamic_cast<toolkit::win32::Win32Memo&>(form->Right.peer()).editor().together())
        << "picked: off for both";
    // The right pane's menu is read before its last item is picked: it shows the item unchecked,
    // and the pick then turns moving together on again, which the left pane's editor must report.
    seen = contextMenuOf(right);
    EXPECT_EQ(seen.checked.back(), false);
    EXPECT_TRUE(dynamic_cast<toolkit::win32::Win32Memo&>(form->Left.peer()).editor().together());
}

TEST_F(Win32PaneMarks, ThePanesMoveTogetherByTheirBarsTheWheelAndTheKeys) {
    Lines lines, others;
    for (int i = 0; i < 200; ++i) {
        // A hundred letters make each line wider than the pane and 200 lines make the text taller,
        // so both bars have room to move. The "b" makes every pair of lines differ.
        lines.push_back(std::string(100, 'a') + std::to_string(i));
        others.push_back(std::string(100, 'a') + "b" + std::to_string(i));
    }
    show(lines, others);
    const auto top = [](HWND pane) { return SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0); };
    SendMessageW(left, WM_VSCROLL, SB_PAGEDOWN, 0);
    settle();
    // The first pane must really have moved; otherwise two panes both still at the top would pass
    // as moving together.
    EXPECT_GT(top(left), 0);
    EXPECT_EQ(top(right), top(left)) << "the bar";
    // The wheel and the sideways bar are worked on the right pane, so following is tested in both
    // directions.
    sendWheel(right, -WHEEL_DELTA);
    settle();
    EXPECT_EQ(top(left), top(right)) << "the wheel";
    SendMessageW(right, WM_HSCROLL, SB_PAGEDOWN, 0);
    settle();
    EXPECT_EQ(GetScrollPos(left, SB_HORZ), GetScrollPos(right, SB_HORZ)) << "sideways";
    EXPECT_GT(GetScrollPos(left, SB_HORZ), 0);
    form->Left.setFocus();
    settle();
    key(VK_END, Held_Ctrl);
    // Lines count from 0, so the last of the 200 is 199.
    EXPECT_EQ(SendMessageW(right, EM_LINEFROMCHAR, caretOf(right), 0), 199) << "the keys: the caret to the last line";
    EXPECT_EQ(top(right), top(left));
}
