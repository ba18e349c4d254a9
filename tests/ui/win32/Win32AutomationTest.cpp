// What a screen reader reads of the window through UI Automation. Another
// program (automation_reader) reads the elements with UI Automation's
// client functions, as far as Wine has them: control type, name and live
// setting, and the status's live-region change, which it hears by the
// system's event. Wine's client functions reach no pattern, so the text and
// value patterns are read here, in the window's own process, through the
// element's interfaces, from a thread of their own as the system's calls
// come; the element answers on the window's thread.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ReaderProgram.h"
#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "platform/toolkit/win32/AutomationElement.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32Control.h"
#include "platform/toolkit/win32/Win32Memo.h"
#include "ui/Shell.h"
#include "ui/WindowTexts.h"

namespace {

using namespace toolkit::win32::automation;
using toolkit::win32::narrow;

const Lines kFirst = {"same", "first one", "same", "один два"};
const Lines kSecond = {"same", "second", "same", "три"};

// The last line gets its line break too, so four lines give four breaks.
std::string fileOf(const Lines& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The window after a run of two files, the two above unless others are given.
struct RunWindow {
    // Writes both files, presses the button and returns with the run finished. A constructor
    // cannot use the ASSERT macros, which return a value, so a run that has not ended is reported
    // by throwing; no test then goes on to read half-filled panes.
    explicit RunWindow(const Lines& first = kFirst, const Lines& second = kSecond) {
        form.Edit1.setText(folder.write("first.txt", fileOf(first)));
        form.Edit2.setText(folder.write("second.txt", fileOf(second)));
        sendClick(windowOf(form, "Button1"));
        settle();
        if (form.Label7.caption() != kDone) throw std::runtime_error("the run did not end");
    }
    HWND window(const char* control) const { return windowOf(form, control); }
    // Members are destroyed in reverse order, so the window goes before the folder that holds its
    // files. form is a reference into started and must stay declared after it.
    TempDir folder;
    StartedWindow started;
    TForm1& form = started.form;
};

// A COM pointer of the test's.
template <class Interface>
struct Held {
    Interface* p = nullptr;
    Held() = default;
    // Takes over a reference the caller already owns, without AddRef; the destructor gives it
    // back. Copying is deleted because two holders would release the same reference twice.
    explicit Held(Interface* taken) : p(taken) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p) p->Release();
    }
    Interface* operator->() const { return p; }
    // For calls that write a new reference through a pointer. Use it on an empty Held: a pointer
    // already there is overwritten, not released.
    Interface** out() { return &p; }
};

// Frees the string it is given, so the caller must not use it again. The length comes from
// SysStringLen and not from a terminating zero, and a null string reads as empty.
std::string taken(BSTR text) {
    const std::string utf8 = text ? narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return utf8;
}

// The pane's element, for a reader on another thread.
IRawElementProviderSimple* elementOf(HWND pane) {
    // Called on the window's thread, before the other thread starts. The added reference belongs
    // to the caller, which puts it into a Held, so the element lasts as long as the test needs it.
    IRawElementProviderSimple* element = toolkit::win32::Win32Control::fromHandle(pane)->automationElement();
    element->AddRef();
    return element;
}

// Asks for the pattern as IUnknown and then for the interface wanted. The first reference is
// released by object on return; the second passes to the caller. It throws when there is no
// pattern, because a function that returns a value cannot use ASSERT.
template <class Interface>
Interface* patternOf(IRawElementProviderSimple* element, PATTERNID pattern, REFIID id) {
    Held<IUnknown> object;
    EXPECT_EQ(element->GetPatternProvider(pattern, object.out()), S_OK);
    if (!object.p) throw std::runtime_error("no pattern " + std::to_string(pattern));
    Interface* wanted = nullptr;
    EXPECT_EQ(object->QueryInterface(id, reinterpret_cast<void**>(&wanted)), S_OK);
    return wanted;
}

// With most at -1 the whole range is read; otherwise the text is cut after that many characters.
std::string textOf(ITextRangeProvider* range, int most = -1) {
    BSTR text = nullptr;
    EXPECT_EQ(range->GetText(most, &text), S_OK);
    return taken(text);
}

ITextRangeProvider* documentOf(ITextProvider* text) {
    ITextRangeProvider* range = nullptr;
    EXPECT_EQ(text->get_DocumentRange(&range), S_OK);
    return range;
}

// The one range of the pane's selection.
ITextRangeProvider* selectionOf(ITextProvider* text) {
    SAFEARRAY* ranges = nullptr;
    EXPECT_EQ(text->GetSelection(&ranges), S_OK);
    // Starts at -1 so that a failed bound query cannot look like one range: an upper bound of 0 is
    // exactly one element.
    LONG last = -1;
    SafeArrayGetUBound(ranges, 1, &last);
    EXPECT_EQ(last, 0) << "one selection";
    IUnknown* first = nullptr;
    LONG index = 0;
    // The element copied out carries its own reference, so the array can be destroyed first; that
    // reference is released once the range interface has been asked for.
    SafeArrayGetElement(ranges, &index, &first);
    SafeArrayDestroy(ranges);
    ITextRangeProvider* range = nullptr;
    first->QueryInterface(kTextRangeProviderId, reinterpret_cast<void**>(&range));
    first->Release();
    return range;
}

std::wstring hex(HWND window) {
    wchar_t text[32];
    // Lower-case digits without a prefix. A 64-bit handle takes at most 16 of them, well within
    // the 32 characters.
    swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

}  // namespace

// Runs the reader once over four windows and compares what it wrote, one line for each window in
// the order the handles were passed.
TEST(Win32Automation, AnotherProgramReadsThePanesAndTheStatusAsTheWindowShowsThem) {
    RunWindow shown;
    const std::string output = shown.folder.path("read.txt");
    // The output file comes first, then the handles in hexadecimal.
    std::vector<std::wstring> arguments = {windowsPathOf(output)};
    for (const char* control : {"Memo1", "Memo2", "Memo3", "Label7"}) arguments.push_back(hex(shown.window(control)));
    OtherProcess reader(readerProgram(), arguments);
    // The window's thread keeps handling messages while it waits, since the reader's questions are
    // answered there; a plain blocking wait would leave them unanswered. A reader still running
    // after the wait gives an empty optional, which is unequal to 0 and fails here.
    ASSERT_EQ(answerUntilExit(reader, 30), DWORD{0});

    const auto read = readBack(output);
    ASSERT_EQ(read.size(), 4u);
    // The rows stand in the order of the arguments above, as they are matched by index. Fields 0
    // and 3 of a line are not compared. The panes are expected to give "-" as their live setting;
    // only the status has one.
    const struct {
        const char* control;
        std::string controlType;
        std::string name;
        std::string live;
    } expected[] = {
        {"Memo1", std::to_string(kDocumentControl), "Файл №1:", "-"},
        {"Memo2", std::to_string(kDocumentControl), "Файл №2:", "-"},
        {"Memo3", std::to_string(kEditControl), "Расходются в следующих строках:", "-"},
        {"Label7", std::to_string(kStatusBarControl), kDone, std::to_string(kLivePolite)},
    };
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(expected[i].control);
        ASSERT_EQ(read[i].size(), 5u) << "the element was there";
        EXPECT_EQ(read[i][1], expected[i].controlType);
        EXPECT_EQ(read[i][2], expected[i].name);
        EXPECT_EQ(read[i][4], expected[i].live);
    }
}

// Here the reader is started before the run and has to be listening by the time the status
// changes.
TEST(Win32Automation, AnotherProgramHearsTheStatusAtTheEndOfARun) {
    TempDir folder;
    StartedWindow started;
    TForm1& form = started.form;
    form.Edit1.setText(folder.write("first.txt", "a\r\nb\r\n"));
    form.Edit2.setText(folder.write("second.txt", "a\r\nc\r\n"));
    settle();
    // The process number in the name keeps two test programs running at once from sharing an
    // event.
    const std::string readyName = "rovnemer-reader-ready-" + std::to_string(GetCurrentProcessId());
    // Manual reset and not set at first: once the reader sets it, it stays set, so the signal is
    // not lost if it comes before the wait begins.
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    const std::string output = folder.path("heard.txt");
    OtherProcess reader(readerProgram(), {windowsPathOf(output), L"--listen", toolkit::win32::widen(readyName), L"20",
                                          toolkit::win32::widen(kDone)});
    // The click must come after this wait, or the status could change before the reader listens.
    // The handle is closed before the ASSERT, which would leave the test and skip the closing.
    const bool listening = answerUntilSet(ready, 10);
    CloseHandle(ready);
    ASSERT_TRUE(listening);

    sendClick(windowOf(form, "Button1"));
    EXPECT_EQ(answerUntilExit(reader, 30), DWORD{0}) << "the reader heard the status read " << kDone;
    const auto heard = readBack(output);
    ASSERT_FALSE(heard.empty());
    // The last line must be the finished status; the count at the end then shows that it was also
    // the only one.
    const auto& last = heard.back();
    ASSERT_EQ(last.size(), 5u);
    EXPECT_EQ(last[0], "live");
    EXPECT_EQ(last[1], std::to_string(kStatusBarControl));
    EXPECT_EQ(last[2], kDone);
    EXPECT_EQ(last[4], std::to_string(kLivePolite));
    EXPECT_EQ(heard.size(), 1u) << "nothing else was read out";
}

// Reads each pane whole, then cut short, then line by line, and compares with the text of the
// window itself.
TEST(Win32Automation, APaneReadsItsTextByLinesAsItShowsThem) {
    RunWindow shown;
    const std::map<std::string, Lines> panes = {
        {"Memo1", {"first one", "один два"}}, {"Memo2", {"second", "три"}}, {"Memo3", {"2,4,", summary(2)}}};
    for (const auto& [pane, lines] : panes) {
        SCOPED_TRACE(pane);
        const HWND window = shown.window(pane.c_str());
        const std::string whole = narrow(windowText(window));
        Held<IRawElementProviderSimple> element(elementOf(window));
        // The window's text and the element are fetched beforehand on the window's thread. An
        // ASSERT that fails in the lambda leaves the lambda only, so the loop goes on with the
        // next pane.
        onAnotherThread([&] {
            Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
            Held<ITextRangeProvider> document(documentOf(text.p));
            EXPECT_EQ(textOf(document.p), whole);
            // whole is UTF-8, so cutting at 4 bytes equals 4 characters only because each pane
            // begins with ASCII: "firs", "seco" and "2,4,".
            EXPECT_EQ(textOf(document.p, 4), whole.substr(0, 4));
            // A line at a time, from the first: each as the pane shows it.
            Held<ITextRangeProvider> line;
            ASSERT_EQ(document->Clone(line.out()), S_OK);
            ASSERT_EQ(line->ExpandToEnclosingUnit(TextUnit_Line), S_OK);
            Lines walked = {textOf(line.p)};
            // Move reports 0 once there is no further line, which ends the walk. The limit of 10
            // stops it if Move should keep reporting 1.
            for (int moved = 1; moved == 1 && walked.size() < 10;) {
                ASSERT_EQ(line->Move(TextUnit_Line, 1, &moved), S_OK);
                if (moved == 1) walked.push_back(textOf(line.p));
            }
            // The break belongs to the line before it, and the pane's last line has none.
            EXPECT_EQ(walked, (Lines{lines[0] + "\r\n", lines[1]}));
        });
    }
}

// Checks how the marks on differing characters reach a reader: as a background colour, as an
// annotation type and as something to search for.
TEST(Win32Automation, TheMarksReadAsTextOnTheirColourAndAsAChange) {
    RunWindow shown({"same", "abcXdef", "abc", "x"}, {"same", "abcYdef", "abcdef", "y"});
    const COLORREF tint = dynamic_cast<toolkit::win32::Win32Memo&>(shown.form.Memo1.peer()).markTint();
    ASSERT_NE(load(), nullptr) << "as a client's first question loads UI Automation";
    Held<IRawElementProviderSimple> element(elementOf(shown.window("Memo1")));
    onAnotherThread([&] {
        Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
        Held<ITextRangeProvider> document(documentOf(text.p));
        ASSERT_EQ(textOf(document.p), "abcXdef\r\nabc\r\nx");
        // The caller owns the value returned. Arrays and interface pointers must be cleared with
        // VariantClear; a plain VT_I4 holds nothing to free.
        const auto valueOf = [](ITextRangeProvider* range, TEXTATTRIBUTEID attribute) {
            VARIANT value;
            VariantInit(&value);
            EXPECT_EQ(range->GetAttributeValue(attribute, &value), S_OK);
            return value;
        };
        // A character at a time, a line break being one: the X, the end of
        // the second line, the x.
        const struct {
            // Counted over "abcXdef\r\nabc\r\nx": the first line takes 0 to 6 and its break 7,
            // "abc" takes 8 to 10 and its break 11, and x is 12. Position 11 is marked because
            // "abc" stops where the other file's line goes on, so the mark falls on the break.
            int at;
            bool marked;
        } characters[] = {{0, false}, {3, true}, {4, false}, {11, true}, {12, true}};
        for (const auto& character : characters) {
            SCOPED_TRACE(character.at);
            Held<ITextRangeProvider> one;
            ASSERT_EQ(document->Clone(one.out()), S_OK);
            int moved = 0;
            // Pulls the end back to the document's start, which leaves an empty range at 0. The
            // move after it then counts characters from the beginning, and the expansion takes in
            // the one character there.
            ASSERT_EQ(
                one->MoveEndpointByRange(TextPatternRangeEndpoint_End, document.p, TextPatternRangeEndpoint_Start),
                S_OK);
            ASSERT_EQ(one->Move(TextUnit_Character, character.at, &moved), S_OK);
            ASSERT_EQ(one->ExpandToEnclosingUnit(TextUnit_Character), S_OK);
            VARIANT colour = valueOf(one.p, kBackgroundColorAttribute);
            ASSERT_EQ(colour.vt, VT_I4);
            EXPECT_EQ(static_cast<COLORREF>(colour.lVal), character.marked ? tint : GetSysColor(COLOR_WINDOW));
            VARIANT types = valueOf(one.p, kAnnotationTypesAttribute);
            ASSERT_EQ(types.vt, VT_ARRAY | VT_I4);
            // An unmarked character still answers with an array, one of no elements.
            EXPECT_EQ(types.parray->rgsabound[0].cElements, character.marked ? 1u : 0u);
            VariantClear(&types);
        }
        VARIANT whole = valueOf(document.p, kBackgroundColorAttribute);
        EXPECT_EQ(whole.vt, VT_UNKNOWN) << "mixed over the whole text";
        VariantClear(&whole);
        // Found as a reader looks for the next marked text.
        VARIANT wanted;
        VariantInit(&wanted);
        wanted.vt = VT_I4;
        // The same type and value that the background colour is read as above, so the search
        // compares like with like.
        wanted.lVal = static_cast<LONG>(tint);
        Held<ITextRangeProvider> found;
        // FALSE searches forward and gives the first mark, the X; TRUE below searches backward and
        // gives the last, the x. Each result covers the marked text alone, not its line.
        ASSERT_EQ(document->FindAttribute(kBackgroundColorAttribute, wanted, FALSE, found.out()), S_OK);
        ASSERT_NE(found.p, nullptr);
        EXPECT_EQ(textOf(found.p), "X");
        Held<ITextRangeProvider> last;
        ASSERT_EQ(document->FindAttribute(kBackgroundColorAttribute, wanted, TRUE, last.out()), S_OK);
        ASSERT_NE(last.p, nullptr);
        EXPECT_EQ(textOf(last.p), "x");
    });
}

// Takes one range through a chain of moves, then checks its endpoints and a search inside it.
TEST(Win32Automation, ARangeMovesByWordsCharactersAndParagraphsAndFindsText) {
    RunWindow shown;
    Held<IRawElementProviderSimple> element(elementOf(shown.window("Memo1")));
    onAnotherThread([&] {
        Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
        Held<ITextRangeProvider> word(documentOf(text.p));
        // A word takes the space after it along, hence "first " and not "first".
        ASSERT_EQ(word->ExpandToEnclosingUnit(TextUnit_Word), S_OK);
        EXPECT_EQ(textOf(word.p), "first ");
        // Each move starts where the one before ended. The line break counts as a word of its own.
        // Five words are asked for from "один " but one is left, so moved is 1. One character back
        // from "два" is the space before it, and a paragraph back from there is the first line
        // with its break. With a single document there is nowhere to go: moved is 0 and the range
        // stays.
        const struct {
            TextUnit unit;
            int count;
            int moved;
            std::string text;
        } moves[] = {
            {TextUnit_Word, 1, 1, "one"},
            {TextUnit_Word, 1, 1, "\r\n"},
            {TextUnit_Word, 1, 1, "один "},
            {TextUnit_Word, 5, 1, "два"},
            {TextUnit_Character, -1, -1, " "},
            {TextUnit_Paragraph, -1, -1, "first one\r\n"},
            {TextUnit_Document, 1, 0, "first one\r\n"},
        };
        for (const auto& move : moves) {
            SCOPED_TRACE(move.text);
            int moved = 0;
            ASSERT_EQ(word->Move(move.unit, move.count, &moved), S_OK);
            EXPECT_EQ(moved, move.moved);
            EXPECT_EQ(textOf(word.p), move.text);
        }
        int moved = 0;
        // Only the end moves: from "first one\r\n" it takes in the next word, "один ", across the
        // line break.
        ASSERT_EQ(word->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Word, 1, &moved), S_OK);
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(textOf(word.p), "first one\r\nодин ");
        Held<ITextRangeProvider> start;
        ASSERT_EQ(word->Clone(start.out()), S_OK);
        // Sets the copy's end to the start of word, so the copy is empty and lies at the beginning
        // of the text.
        ASSERT_EQ(start->MoveEndpointByRange(TextPatternRangeEndpoint_End, word.p, TextPatternRangeEndpoint_Start),
                  S_OK);
        EXPECT_EQ(textOf(start.p), "");
        int order = 0;
        // Positive means that the end of word lies after the end of start.
        ASSERT_EQ(word->CompareEndpoints(TextPatternRangeEndpoint_End, start.p, TextPatternRangeEndpoint_End, &order),
                  S_OK);
        EXPECT_GT(order, 0);
        // Begins as TRUE so that the check below passes only if Compare writes its answer.
        BOOL same = TRUE;
        ASSERT_EQ(word->Compare(start.p, &same), S_OK);
        EXPECT_FALSE(same);
        Held<ITextRangeProvider> found;
        // Upper case on purpose: the search runs forward (FALSE) and ignores case (TRUE), so it
        // has to match the lower-case Cyrillic word. It looks within word, which by now reaches
        // over "один ".
        const BSTR wanted = SysAllocString(L"ОДИН");
        ASSERT_EQ(word->FindText(wanted, FALSE, TRUE, found.out()), S_OK);
        SysFreeString(wanted);
        ASSERT_NE(found.p, nullptr);
        EXPECT_EQ(textOf(found.p), "один");
    });
}

// Moves the selection and the caret by keys, as a user would, and reads them back through the text
// pattern each time.
TEST(Win32Automation, TheSelectionAndTheCaretsLineFollowTheKeys) {
    RunWindow shown;
    const HWND pane = shown.window("Memo1");
    // The click comes first so that the pane has the focus when the keys are sent.
    sendClick(pane);
    settle();
    // Ctrl+Home puts the caret at the start wherever the click left it; five steps right with
    // Shift then select "first".
    sendKey(VK_HOME, Held_Ctrl);
    for (int i = 0; i < 5; ++i) sendKey(VK_RIGHT, Held_Shift);
    settle();
    Held<IRawElementProviderSimple> element(elementOf(pane));
    // Filled in on the other thread and compared with the pane's rectangle after that call. If the
    // lambda leaves early it stays empty, and the checks at the end fail too.
    RECT lineBox{};
    onAnotherThread([&] {
        Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
        Held<ITextRangeProvider> selection(selectionOf(text.p));
        EXPECT_EQ(textOf(selection.p), "first");
    });
    // Down without Shift drops the selection and puts the caret on the second line.
    sendKey(VK_DOWN);
    settle();
    onAnotherThread([&] {
        Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
        Held<ITextRangeProvider> caret(selectionOf(text.p));
        EXPECT_EQ(textOf(caret.p), "") << "no selection: the caret's place";
        ASSERT_EQ(caret->ExpandToEnclosingUnit(TextUnit_Line), S_OK);
        EXPECT_EQ(textOf(caret.p), "один два");
        // Where the line stands on the screen, and back from there.
        SAFEARRAY* boxes = nullptr;
        ASSERT_EQ(caret->GetBoundingRectangles(&boxes), S_OK);
        double* numbers = nullptr;
        SafeArrayAccessData(boxes, reinterpret_cast<void**>(&numbers));
        ASSERT_EQ(boxes->rgsabound[0].cElements, 4u) << "one row, one box";
        // The four numbers of a box are left, top, width and height, while RECT wants right and
        // bottom. A box of 10, 20, 100, 16 becomes 10, 20, 110, 36.
        lineBox = {static_cast<LONG>(numbers[0]), static_cast<LONG>(numbers[1]),
                   static_cast<LONG>(numbers[0] + numbers[2]), static_cast<LONG>(numbers[1] + numbers[3])};
        SafeArrayUnaccessData(boxes);
        SafeArrayDestroy(boxes);
        Held<ITextRangeProvider> atPoint;
        // The middle of the box, so that rounding at its edges cannot lead to a neighbouring line.
        ASSERT_EQ(text->RangeFromPoint({(lineBox.left + lineBox.right) / 2.0, (lineBox.top + lineBox.bottom) / 2.0},
                                       atPoint.out()),
                  S_OK);
        ASSERT_EQ(atPoint->ExpandToEnclosingUnit(TextUnit_Line), S_OK);
        EXPECT_EQ(textOf(atPoint.p), "один два");
    });
    RECT paneBox{};
    GetWindowRect(pane, &paneBox);
    RECT inside{};
    // The part shared by both rectangles equals the line's box only if no side of it reaches
    // outside the pane.
    EXPECT_TRUE(IntersectRect(&inside, &lineBox, &paneBox) && EqualRect(&inside, &lineBox)) << "inside the pane";
    EXPECT_GT(lineBox.right - lineBox.left, 0);
}

// Works in the other direction: the reader changes the view and the selection, and the window's
// own messages show the result.
TEST(Win32Automation, AReaderSelectsAndScrollsAPane) {
    TempDir folder;
    StartedWindow started;
    TForm1& form = started.form;
    std::string first, second;
    // All 200 lines differ, so Memo1 shows every one and the number in the text equals the line's
    // index from 0. They are also too many to fit the view, so there is something to scroll.
    for (int i = 0; i < 200; ++i) {
        first += "line " + std::to_string(i) + "\r\n";
        second += "other\r\n";
    }
    form.Edit1.setText(folder.write("first.txt", first));
    form.Edit2.setText(folder.write("second.txt", second));
    sendClick(windowOf(form, "Button1"));
    settle();
    const HWND pane = windowOf(form, "Memo1");
    Held<IRawElementProviderSimple> element(elementOf(pane));
    onAnotherThread([&] {
        Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
        Held<ITextRangeProvider> range(documentOf(text.p));
        int moved = 0;
        ASSERT_EQ(range->ExpandToEnclosingUnit(TextUnit_Line), S_OK);
        ASSERT_EQ(range->Move(TextUnit_Line, 150, &moved), S_OK);
        EXPECT_EQ(textOf(range.p), "line 150\r\n");
        // TRUE asks for the range at the top of the view, which the first visible range and
        // EM_GETFIRSTVISIBLELINE both confirm.
        ASSERT_EQ(range->ScrollIntoView(TRUE), S_OK);
        // The rows in view, one range each, from the one scrolled to the top.
        SAFEARRAY* visible = nullptr;
        ASSERT_EQ(text->GetVisibleRanges(&visible), S_OK);
        LONG last = -1;
        SafeArrayGetUBound(visible, 1, &last);
        // An upper bound above 3 means at least five rows in view.
        EXPECT_GT(last, 3);
        IUnknown* top = nullptr;
        LONG index = 0;
        // The element has its own reference, released after the query; topRow keeps another, so
        // the range outlives the array.
        SafeArrayGetElement(visible, &index, &top);
        Held<ITextRangeProvider> topRow;
        top->QueryInterface(kTextRangeProviderId, reinterpret_cast<void**>(topRow.out()));
        top->Release();
        SafeArrayDestroy(visible);
        EXPECT_EQ(textOf(topRow.p), "line 150\r\n");
        ASSERT_EQ(range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Character, -1, &moved), S_OK);
        ASSERT_EQ(range->Select(), S_OK);
        EXPECT_EQ(range->AddToSelection(), static_cast<HRESULT>(0x80131509)) << "one selection only";
    });
    EXPECT_EQ(SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0), 150) << "scrolled to the top of the view";
    DWORD from = 0, to = 0;
    SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // EM_GETSEL counts in the window's wide characters, so the text is cut before it is turned
    // into UTF-8.
    EXPECT_EQ(narrow(windowText(pane).substr(from, to - from)), "line 150");
}

// The value: the whole text; set by a reader in the report pane only, as
// the user's edit.
TEST(Win32Automation, AReaderSetsTheValueOfTheEditablePaneOnly) {
    RunWindow shown;
    TForm1& form = shown.form;
    const struct {
        const char* pane;
        bool readOnly;
        // What SetValue is expected to return: Memo1 refuses, Memo3 accepts.
        HRESULT set;
    } panes[] = {{"Memo1", true, static_cast<HRESULT>(0x80131509)}, {"Memo3", false, S_OK}};
    for (const auto& expected : panes) {
        SCOPED_TRACE(expected.pane);
        const HWND window = windowOf(form, expected.pane);
        const std::string before = narrow(windowText(window));
        Held<IRawElementProviderSimple> paneElement(elementOf(window));
        onAnotherThread([&] {
            Held<IValueProvider> value(patternOf<IValueProvider>(paneElement.p, UIA_ValuePatternId, kValueProviderId));
            BSTR text = nullptr;
            ASSERT_EQ(value->get_Value(&text), S_OK);
            EXPECT_EQ(taken(text), before);
            BOOL readOnly = FALSE;
            ASSERT_EQ(value->get_IsReadOnly(&readOnly), S_OK);
            EXPECT_EQ(readOnly != FALSE, expected.readOnly);
            // SetValue is called for both panes, whatever get_IsReadOnly said, so the refusal
            // itself is tested and not just the flag.
            EXPECT_EQ(value->SetValue(L"новое\r\nзначение"), expected.set);
        });
        // The refused pane must still hold exactly the text it had before the call.
        EXPECT_EQ(narrow(windowText(window)), expected.readOnly ? before : "новое\r\nзначение");
    }
    // The form must see the new text as well, split into lines at the break, and not just the
    // window.
    EXPECT_EQ(form.Memo3.lines(), (Lines{"новое", "значение"}));
}

TEST(Win32Automation, AnElementKeptPastItsPaneHearsThatItIsGone) {
    // Held by pointer so that the test can take the window down while the element, the pattern and
    // the range are still in its hands.
    auto started = std::make_unique<StartedWindow>();
    Held<IRawElementProviderSimple> element(elementOf(windowOf(started->form, "Memo1")));
    Held<ITextProvider> text(patternOf<ITextProvider>(element.p, UIA_TextPatternId, kTextProviderId));
    Held<ITextRangeProvider> range(documentOf(text.p));
    // From here the pane is gone, but the references keep the three objects themselves alive. They
    // must answer with an error and not reach for the window.
    started->application.reset();
    VARIANT name;
    VariantInit(&name);
    EXPECT_EQ(element->GetPropertyValue(UIA_NamePropertyId, &name), kElementNotAvailable);
    BSTR gone = nullptr;
    EXPECT_EQ(range->GetText(-1, &gone), kElementNotAvailable);
    // Destroys what is left of the window before the interfaces are released. They go at the end
    // of the test, range first and element last, so their release has to work without it.
    started.reset();
}
