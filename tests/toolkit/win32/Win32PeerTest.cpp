// The Windows peers' own duties, on a small window of their kinds: what a
// path box reports of the keys and edits that reach it, why it got the
// focus, and how a memo holds, shows and takes its lines.

#include <gtest/gtest.h>

#include <functional>

#include "Win32FormTest.h"
#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/TEdit.h"
#include "platform/toolkit/TMemo.h"
#include "platform/toolkit/win32/WideText.h"

namespace {

using toolkit::TEdit;
using toolkit::TMemo;
using toolkit::TObject;
using toolkit::win32::narrow;
using toolkit::win32::widen;

// A form built from an inline description, whose Box sends its OnKeyPress and OnChange to two
// handlers that append to vectors for the tests to read. The TabOrder runs Box, Other, Pane,
// Notes, and the Tab tests depend on it. Pane is read-only with both scroll bars, Notes is
// editable with the vertical one alone, so the two memos cover both ways of holding lines.
class RecordingForm : public toolkit::TForm {
public:
    explicit RecordingForm(toolkit::TApplication& application)
        : TForm(application, "TRecordingForm", R"({
              "kind": "TRecordingForm", "name": "Recording", "Caption": "Записи",
              "Left": 40, "Top": 40, "Width": 400, "Height": 300,
              "Font": {"Name": "MS Sans Serif", "Height": -11},
              "controls": [
                {"kind": "TEdit", "name": "Box", "Left": 8, "Top": 8, "Width": 200, "Height": 21,
                 "TabOrder": 0, "OnKeyPress": "KeyTyped", "OnChange": "Changed"},
                {"kind": "TEdit", "name": "Other", "Left": 8, "Top": 40, "Width": 200, "Height": 21,
                 "Text": "другой путь", "TabOrder": 1},
                {"kind": "TMemo", "name": "Pane", "Left": 8, "Top": 72, "Width": 300, "Height": 100,
                 "ReadOnly": true, "ScrollBars": "ssBoth", "TabOrder": 2},
                {"kind": "TMemo", "name": "Notes", "Left": 8, "Top": 180, "Width": 300, "Height": 60,
                 "ScrollBars": "ssVertical", "TabOrder": 3}]})",
                {{"KeyTyped", toolkit::handler(this, &RecordingForm::KeyTyped)},
                 {"Changed", toolkit::handler(this, &RecordingForm::Changed)}}),
          Box(find<TEdit>("Box")),
          Other(find<TEdit>("Other")),
          Pane(find<TMemo>("Pane")),
          Notes(find<TMemo>("Notes")) {}

    // Copies the box's text at the moment of the report, which is how a test can tell that the key
    // came before the edit it causes.
    void KeyTyped(TObject*, char32_t key) { keys.push_back({key, Box.text()}); }
    void Changed(TObject*) { changes.push_back(Box.text()); }

    struct TypedKey {
        char32_t key;
        std::string textBefore;  // the box's text when the key was reported
        // Lets a whole vector of records be compared in one expectation, so a missing, extra or
        // misplaced key fails as well as a wrong one.
        friend bool operator==(const TypedKey&, const TypedKey&) = default;
    };

    TEdit& Box;
    TEdit& Other;
    TMemo& Pane;
    TMemo& Notes;
    std::vector<TypedKey> keys;
    std::vector<std::string> changes;
};

class Win32Peers : public Win32FormTest<RecordingForm> {
protected:
    // The base comes first because form is used right after it. Every test then begins with Box
    // focused, so type() and key() need no click before them.
    void SetUp() override {
        Win32FormTest::SetUp();
        form->Box.setFocus();
        settle();
    }

    void click(const char* control) {
        sendClick(windowOf(*form, control));
        settle();
    }
};

using Keys = std::vector<RecordingForm::TypedKey>;

}  // namespace

TEST_F(Win32Peers, PathBoxReportsEveryTypedKeyBeforeItTakesIt) {
    type("aЖ");
    key(VK_RETURN);
    key(VK_RETURN, Held_Ctrl);
    key(VK_RETURN, Held_Alt);
    key(VK_BACK);
    // Six key presses give five records, as Alt+Enter leaves none. Backspace is recorded with
    // "aЖ", the text before it removes the last character.
    EXPECT_EQ(form->keys, (Keys{{U'a', ""}, {U'Ж', "a"}, {13, "aЖ"}, {10, "aЖ"}, {8, "aЖ"}}))
        << "Enter is 13, Ctrl+Enter 10, Alt+Enter nothing";
    EXPECT_EQ(form->Box.text(), "a") << "Enter leaves a one-line box as it was; Backspace takes a character";
    EXPECT_EQ(form->Box.focused(), true);
}

TEST_F(Win32Peers, PathBoxReportsTheUsersEditsButNotTheTextThatCodeSets) {
    type("ab");
    EXPECT_EQ(form->changes, (std::vector<std::string>{"a", "ab"}));
    form->changes.clear();
    // A one-line Windows edit control sends its change notification for text set by a program too.
    // One entry here means that the notification did not add a second report to the component's
    // own.
    form->Box.setText("из кода");
    EXPECT_EQ(form->changes, std::vector<std::string>{"из кода"}) << "the component's own change event, once";
    form->changes.clear();
    key(VK_HOME);
    // Home and then Shift+End select the whole text, so the cut below empties the box and leaves
    // all of it on the clipboard for the paste.
    key(VK_END, Held_Shift);
    // Each edit is reported, with the text after it.
    const auto lastChangeAfter = [&](WORD virtualKey) {
        // Cleared first, so that back() can only come from this key and not from an earlier edit.
        form->changes.clear();
        key(virtualKey, Held_Ctrl);
        // Cut is expected to report an empty text, so a key that reported nothing needs a
        // different answer, "(none)".
        return form->changes.empty() ? std::string("(none)") : form->changes.back();
    };
    EXPECT_EQ(lastChangeAfter('X'), "") << "cut";
    EXPECT_EQ(lastChangeAfter('Z'), "из кода") << "undo";
    // Drops any selection that undo left and puts the caret at the end. The paste then adds to the
    // text, giving it twice, where pasting over a selection would replace it.
    key(VK_END);
    EXPECT_EQ(lastChangeAfter('V'), "из кодаиз кода") << "paste";
}

TEST_F(Win32Peers, KeyboardAndCodeSelectTheWholePathButAMouseClickDoesNot) {
    // Focus starts in Box, with TabOrder 0, so one Tab lands in Other, with TabOrder 1.
    key(VK_TAB);
    ASSERT_TRUE(form->Other.focused());
    EXPECT_EQ(form->Other.selectedText(), "другой путь") << "Tab";
    // Focus leaves Other first, so that the click after this is what gives it back.
    click("Box");
    click("Other");
    EXPECT_EQ(form->Other.selectedText(), "") << "a click";
    // Goes on to Pane and comes back, so that Other gets the focus from the control after it.
    key(VK_TAB);
    key(VK_TAB, Held_Shift);
    EXPECT_EQ(form->Other.selectedText(), "другой путь") << "Shift+Tab";
    // The click removes the selection that Shift+Tab made, so what is selected at the end can only
    // come from setFocus().
    click("Other");
    form->Box.setFocus();
    form->Other.setFocus();
    EXPECT_EQ(form->Other.selectedText(), "другой путь") << "code";
}

// Checks two views of the same lines: lines() must return the exact bytes, while the window shows
// a readable form of them. Bytes that have no plain display are replaced only in the window.
TEST_F(Win32Peers, ReadOnlyMemoGivesBackTheBytesOfItsLinesAndShowsTheirText) {
    const std::vector<std::string> lines = {
        "UTF-8: Ёжик", std::string("a\0b", 3), "bare\nfeed", "\xC0\xE1\xE2 in Windows-1251", "", "last"};
    // Splitting the lines after the third puts a batch boundary in the middle, so a break lost or
    // doubled between two appendLines() calls would show.
    toolkit::LineStore first, second;
    for (std::size_t i = 0; i < 3; ++i) first.append(lines[i]);
    for (std::size_t i = 3; i < lines.size(); ++i) second.append(lines[i]);
    form->Pane.appendLines(first);
    form->Pane.appendLines(second);
    EXPECT_EQ(form->Pane.lines(), lines);
    const std::wstring shown = windowText(windowOf(*form, "Pane"));
    // The NUL and the bare line feed appear as the visible symbols U+2400 and U+240A, so neither
    // cuts the text short nor splits a line. The bytes C0 E1 E2 are not valid UTF-8 and show as
    // Windows-1251 letters. Breaks stand between lines and not after the last, so the empty fifth
    // line gives two in a row.
    EXPECT_EQ(shown, L"UTF-8: Ёжик\r\na\u2400b\r\nbare\u240Afeed\r\nАбв in Windows-1251\r\n\r\nlast");
    EXPECT_EQ(SendMessageW(windowOf(*form, "Pane"), EM_GETLINECOUNT, 0, 0), 6);
    form->Pane.clear();
    EXPECT_TRUE(form->Pane.lines().empty());
    toolkit::LineStore empty;
    // A cleared memo and a memo with one empty line both have no text to show, yet lines() must
    // give no element for the first and one for the second.
    empty.append("");
    form->Pane.appendLines(empty);
    EXPECT_EQ(form->Pane.lines(), std::vector<std::string>{""}) << "one empty line is a line";
}

TEST_F(Win32Peers, BatchesOfLinesAreTakenOverAndReadBackAsAnEditControlGivesThem) {
    toolkit::LineStore batch;
    for (int i = 0; i < 10000; ++i) batch.append("строка " + std::to_string(i));
    const HWND pane = windowOf(*form, "Pane");
    form->Pane.appendLines(batch);
    // The first call was given the store without a move and must leave it whole; this one hands it
    // over. The total of 20000 below holds only if both calls delivered all 10000 lines.
    form->Pane.appendLines(std::move(batch));
    EXPECT_TRUE(batch.empty()) << "taken over";
    EXPECT_EQ(form->Pane.lineCount(), 20000u);
    EXPECT_EQ(form->Pane.line(19999), "строка 9999");
    EXPECT_EQ(SendMessageW(pane, EM_GETLINECOUNT, 0, 0), 20000) << "nothing wraps";
    wchar_t line[32] = {};
    // EM_GETLINE reads the buffer's size in characters from its first word. It adds no terminating
    // null, so the text is cut to the returned length.
    line[0] = 32;
    // Lines count from 0, so 10000 is the first line of the second batch, "строка 0".
    const LRESULT length = SendMessageW(pane, EM_GETLINE, 10000, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::wstring(line, static_cast<std::size_t>(length)), L"строка 0");
}

// A pane's scroll bars are drawn with its next paint, whatever changed
// them: lines that came (the bars turned on from nothing, or moved), a
// change while the pane was disabled, as during a slow run, and the pane
// enabled again. Once the window has painted, the pane shows what it shows
// painted anew, frame and scroll bars too.
TEST_F(Win32Peers, MemoShowsItsScrollBarsAsTheyAreOnceTheWindowHasPainted) {
    const HWND pane = windowOf(*form, "Pane");
    const auto batch = [](int lines, std::size_t length) {
        // Lines of 100 characters are wider than the 300-pixel pane, and 100 of them are taller
        // than it. Lines of 10 characters only make the content longer, which moves the vertical
        // bar alone.
        toolkit::LineStore store;
        for (int i = 0; i < lines; ++i) store.append(std::string(length, 'x'));
        return store;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in this order on one pane, each from the state the last one left: the pane
    // disabled in the third is enabled by the fourth.
    const Step steps[] = {
        {"lines that turn both bars on", [&] { form->Pane.appendLines(batch(100, 100)); }},
        {"lines that move the vertical bar", [&] { form->Pane.appendLines(batch(100, 10)); }},
        {"lines while the pane is disabled",
         [&] {
             form->Pane.setEnabled(false);
             form->Pane.appendLines(batch(100, 10));
         }},
        {"the pane enabled again", [&] { form->Pane.setEnabled(true); }},
        {"the lines cleared", [&] { form->Pane.clear(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        settle();
        // Must be taken before RedrawWindow, which repaints the client area and the frame before
        // it returns and would hide a stale scroll bar. The second capture is the reference.
        const ClientPixels shown = captureWithFrame(pane);
        RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        EXPECT_TRUE(captureWithFrame(pane).pixels == shown.pixels);
    }
}

TEST_F(Win32Peers, EditableMemoIsReadBackFromWhatTheUserTypedIntoIt) {
    toolkit::LineStore report;
    report.append("отчёт");
    form->Notes.appendLines(report);
    click("Notes");
    // The click may put the caret anywhere in the text. Ctrl+End moves it behind "отчёт", so that
    // Enter starts a new line and does not split the old one.
    key(VK_END, Held_Ctrl);
    key(VK_RETURN);
    type("заметка");
    EXPECT_EQ(form->Notes.lines(), (std::vector<std::string>{"отчёт", "заметка"}));
    // Appending after the user's edit must keep the typed line and go behind it.
    form->Notes.appendLines(report);
    EXPECT_EQ(form->Notes.lines(), (std::vector<std::string>{"отчёт", "заметка", "отчёт"}));
    const LONG style = GetWindowLongW(windowOf(*form, "Notes"), GWL_STYLE);
    // A multi-line edit control without ES_AUTOHSCROLL wraps long lines, which suits Notes, as it
    // has no horizontal bar.
    EXPECT_FALSE(style & ES_AUTOHSCROLL) << "it wraps at its width";
    EXPECT_TRUE(GetWindowLongW(windowOf(*form, "Pane"), GWL_STYLE) & ES_AUTOHSCROLL) << "this one does not";
}
