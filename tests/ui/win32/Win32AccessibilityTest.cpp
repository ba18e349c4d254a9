// What a screen reader reads of the window on Windows: it asks each control
// window for its accessible object (AccessibleObjectFromWindow, which sends
// WM_GETOBJECT), from a thread of its own as another program would, and
// reads the name, description, role, state and value. After a run, all of
// it must agree with what the window shows.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "Win32TestSupport.h"

#include <oleacc.h>

#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/TMemo.h"
#include "platform/toolkit/win32/WideText.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/WindowTexts.h"

namespace {

using toolkit::win32::narrow;

// What one control's accessible object told.
struct AccessibleReading {
    HRESULT found = E_FAIL;  // of AccessibleObjectFromWindow
    std::string name;
    std::string description;
    LONG role = 0;
    LONG state = 0;
    // Tells a control whose value is empty from one that answers with no value at all, since both
    // leave the string empty.
    bool hasValue = false;
    std::string value;
};

// Takes over the BSTR and frees it, so the caller must not use the pointer afterwards. The length
// comes from SysStringLen, not from a terminator, and null gives an empty string.
std::string taken(BSTR text) {
    if (!text) return {};
    std::string utf8 = narrow(std::wstring_view(text, SysStringLen(text)));
    SysFreeString(text);
    return utf8;
}

AccessibleReading readAccessibly(HWND control) {
    AccessibleReading reading;
    IAccessible* object = nullptr;
    reading.found =
        AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object));
    // On failure the other fields keep their defaults, and the caller tells this case by the
    // HRESULT.
    if (FAILED(reading.found) || !object) return reading;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    // Compared with S_OK rather than tested with SUCCEEDED, because S_FALSE is a success code by
    // which an object says that it has no such text.
    if (object->get_accName(self, &text) == S_OK) reading.name = taken(text);
    if (object->get_accDescription(self, &text) == S_OK) reading.description = taken(text);
    VARIANT answer{};
    if (object->get_accRole(self, &answer) == S_OK && answer.vt == VT_I4) reading.role = answer.lVal;
    if (object->get_accState(self, &answer) == S_OK && answer.vt == VT_I4) reading.state = answer.lVal;
    // The pointer may still hold a string that taken() has freed. The value is taken below whether
    // or not the call succeeds, so without this reset a call that leaves the pointer alone would
    // have it freed twice.
    text = nullptr;
    reading.hasValue = object->get_accValue(self, &text) == S_OK;
    reading.value = taken(text);
    object->Release();
    return reading;
}

// Reads the controls from another thread, as a screen reader in another
// program does, while this thread, the window's, answers.
std::map<std::string, AccessibleReading> readFromAnotherThread(const std::map<std::string, HWND>& controls) {
    std::map<std::string, AccessibleReading> readings;
    // The lambda writes into a local map by reference, so the map may be read only once the other
    // thread's work is over.
    onAnotherThread([&] {
        for (const auto& [name, window] : controls) readings[name] = readAccessibly(window);
    });
    return readings;
}

std::string shownText(HWND window) { return narrow(windowText(window)); }

// Strips spaces only, not tabs or line breaks. A text of nothing but spaces becomes empty: the
// first erase removes it all, and the second then starts at npos + 1, which is 0.
std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

// The accessible events of this thread's windows, as a screen reader hears
// them: by event and window.
std::map<std::pair<DWORD, HWND>, int> heard;

// Events of an out-of-context hook are delivered on the thread that set it, while that thread
// handles messages. The map therefore needs no lock, but a test must let messages through before
// it reads the counts.
void CALLBACK hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (object == OBJID_CLIENT) ++heard[{event, window}];
}

// Runs one comparison of two files that differ in their second line, then checks the events
// raised, the names and roles, and the values of the boxes and panes against both the window and
// fixed texts.
TEST(Win32Accessibility, AfterARunEveryControlReadsAsTheWindowShowsIt) {
    TempDir folder;
    const std::string first = folder.write("first.txt", "a\r\nb\r\n");
    const std::string second = folder.write("second.txt", "a\r\nc\r\n");
    StartedWindow started;
    TForm1& form = started.form;
    form.Edit1.setText(first);
    form.Edit2.setText(second);
    heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &hear,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    sendClick(windowOf(form, "Button1"));
    settle();
    ASSERT_EQ(form.Label7.caption(), kDone);
    // Events still queued are handed out here, before the hook is removed.
    settle();
    UnhookWinEvent(hook);
    // The doubled parentheses keep the commas inside the braces from splitting the macro's
    // arguments. A pane that told nothing gets a count of 0 from operator[] and so fails the check
    // instead of throwing.
    for (const char* pane : {"Memo1", "Memo2", "Memo3"})
        EXPECT_GT((heard[{EVENT_OBJECT_VALUECHANGE, windowOf(form, pane)}]), 0)
            << pane << " told that its text changed";

    // The window handles are gathered on this thread, so the reading thread needs only them and
    // never touches the form.
    std::map<std::string, HWND> controls;
    for (const auto& control : form.controls()) controls[control->name()] = windowOf(form, control->name());
    const auto readings = readFromAnotherThread(controls);
    const auto shown = [&](const char* name) { return shownText(controls.at(name)); };

    // Each name is checked twice: against what the window shows now, and against the fixed
    // wording. A caption that went wrong in the window and in the accessible object alike would
    // pass the first check but not the second.
    struct Expected {
        const char* control;
        std::string name;  // as the window shows it
        std::string literally;
        LONG role;
    };
    // The boxes and panes take their names from the labels that caption them, so those captions
    // are trimmed first; buttons, the check box and plain labels are named by their own text.
    const Expected table[] = {
        {"Edit1", trimmed(shown("Label3")), "Путь к первому файлу:", ROLE_SYSTEM_TEXT},
        {"Edit2", trimmed(shown("Label4")), "Путь ко второму файлу:", ROLE_SYSTEM_TEXT},
        {"Memo1", trimmed(shown("Label2")), "Файл №1:", ROLE_SYSTEM_TEXT},
        {"Memo2", trimmed(shown("Label8")), "Файл №2:", ROLE_SYSTEM_TEXT},
        {"Memo3", trimmed(shown("Label1")), "Расходются в следующих строках:", ROLE_SYSTEM_TEXT},
        {"Button1", shown("Button1"), "Сверить 2 текстовых файла", ROLE_SYSTEM_PUSHBUTTON},
        {"Button2", shown("Button2"), "Выход", ROLE_SYSTEM_PUSHBUTTON},
        {"FL", shown("FL"), "Повторять при вводе первый путь во втором", ROLE_SYSTEM_CHECKBUTTON},
        {"Label3", shown("Label3"), "Путь к первому файлу:", ROLE_SYSTEM_STATICTEXT},
        {"Label6", shown("Label6"), "2", ROLE_SYSTEM_STATICTEXT},
        {"Label7", shown("Label7"), kDone, ROLE_SYSTEM_STATUSBAR},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.control);
        const AccessibleReading& read = readings.at(expected.control);
        ASSERT_EQ(read.found, S_OK);
        EXPECT_EQ(read.name, expected.name);
        EXPECT_EQ(read.name, expected.literally);
        EXPECT_EQ(read.role, expected.role);
        EXPECT_FALSE(read.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE));
    }
    // The count's own text, 2, is its name, so the label that says what is counted is read as its
    // description.
    EXPECT_EQ(readings.at("Label6").description, trimmed(shown("Label5")));
    EXPECT_EQ(readings.at("Label6").description, "Обработано всего строк:");
    for (const char* box : {"Edit1", "Edit2"}) {
        SCOPED_TRACE(box);
        EXPECT_TRUE(readings.at(box).hasValue);
        EXPECT_EQ(readings.at(box).value, shown(box));
    }
    EXPECT_EQ(readings.at("Edit1").value, first);
    // The test never sets this box, so this also holds the state in which it starts.
    EXPECT_TRUE(readings.at("FL").state & STATE_SYSTEM_CHECKED);
    EXPECT_TRUE(readings.at("Button1").state & STATE_SYSTEM_FOCUSED) << "the click left the focus on the button";
    EXPECT_FALSE(readings.at("Edit1").state & STATE_SYSTEM_FOCUSED);
    EXPECT_TRUE(readings.at("Memo1").state & STATE_SYSTEM_READONLY);
    EXPECT_FALSE(readings.at("Memo3").state & STATE_SYSTEM_READONLY) << "the report pane is editable";

    // The panes' whole text, as they show it and as the run made it.
    const std::map<std::string, std::string> made = {{"Memo1", "b"}, {"Memo2", "c"}, {"Memo3", "2,\r\n" + summary(1)}};
    for (const auto& [pane, text] : made) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(readings.at(pane).hasValue);
        EXPECT_EQ(readings.at(pane).value, shown(pane.c_str()));
        EXPECT_EQ(readings.at(pane).value, text);
    }
}

// Keeps one accessible object through a change of caption and then past the end of its window, to
// show that its answers are made when asked and not stored when it was obtained.
TEST(Win32Accessibility, NamesFollowTheirLabelsAndTheObjectOutlivesNoControl) {
    StartedWindow started;
    TForm1& form = started.form;
    const HWND box = windowOf(form, "Edit1");
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(box, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object)), S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    ASSERT_EQ(object->get_accName(self, &name), S_OK);
    EXPECT_EQ(taken(name), "Путь к первому файлу:");

    // A label's new caption is the name of the control it captions at once.
    auto& caption = form.find<toolkit::TLabel>("Label3");
    // The spaces on both sides check that the name is trimmed, as the next reading expects it
    // without them.
    caption.setCaption("  Другой путь:  ");
    ASSERT_EQ(object->get_accName(self, &name), S_OK);
    EXPECT_EQ(taken(name), "Другой путь:");

    // A client that keeps the object past the window hears that it is gone.
    started.application.reset();
    EXPECT_EQ(object->get_accName(self, &name), RPC_E_DISCONNECTED);
    // The client still owns its reference after the disconnection, so it must release it even
    // though the window is gone.
    object->Release();
}

TEST(Win32Accessibility, APaneTellsOfTheCaretThatTheUserMoves) {
    StartedWindow started;
    const HWND report = windowOf(started.form, "Memo3");
    heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_TEXTSELECTIONCHANGED, EVENT_OBJECT_TEXTSELECTIONCHANGED,
                                               nullptr, &hear, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // The click gives the pane the focus, so that the Ctrl+End which follows reaches it and moves
    // the caret.
    sendClick(report);
    settle();
    sendKey(VK_END, Held_Ctrl);
    settle();
    UnhookWinEvent(hook);
    EXPECT_GT((heard[{EVENT_OBJECT_TEXTSELECTIONCHANGED, report}]), 0);
    const auto readings = readFromAnotherThread({{"Memo3", report}});
    EXPECT_TRUE(readings.at("Memo3").state & STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(readings.at("Memo3").value, narrow(windowText(report)));
}

TEST(Win32Accessibility, AReaderSetsTheValueOfWhatTheUserCouldTypeInto) {
    StartedWindow started;
    TForm1& form = started.form;
    // The order matters: a change of a path affects the report pane, so the path is set before the
    // pane's text, which is checked after the loop. The last two rows cover a read-only pane,
    // which refuses, and a button, which has no value to set.
    const struct {
        const char* control;
        const wchar_t* value;
        HRESULT result;
    } cases[] = {
        {"Edit1", L"C:\\новый путь", S_OK},
        {"Memo3", L"заметка\r\nвторая строка", S_OK},
        {"Memo1", L"нельзя", E_ACCESSDENIED},
        {"Button1", L"нельзя", E_NOTIMPL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const HWND window = windowOf(form, c.control);
        const std::wstring before = windowText(window);
        // No row expects E_FAIL, so a failure to get the object, which returns early from the
        // lambda, cannot pass for an expected answer.
        HRESULT result = E_FAIL;
        onAnotherThread([&] {
            IAccessible* object = nullptr;
            if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                                                  reinterpret_cast<void**>(&object))))
                return;
            VARIANT self{};
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            const BSTR value = SysAllocString(c.value);
            result = object->put_accValue(self, value);
            SysFreeString(value);
            object->Release();
        });
        settle();
        EXPECT_EQ(result, c.result);
        // A refused value must also leave the text as it was, so the result code alone is not
        // enough.
        EXPECT_EQ(windowText(window), result == S_OK ? std::wstring(c.value) : before);
    }
    // As the user's edits: the first path is mirrored, and the report pane
    // keeps what was set until the next change of a path.
    EXPECT_EQ(form.Edit2.text(), "C:\\новый путь");
    EXPECT_EQ(form.Memo3.lines(), (Lines{"заметка", "вторая строка"}));
}

namespace {

// What the panes told of their text while `action` ran, as a screen reader
// hears it.
std::map<HWND, int> textChangesDuring(const std::function<void()>& action) {
    heard.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &hear,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    action();
    // Has the queued events delivered while the hook is still in place; those of the action would
    // otherwise go uncounted.
    settle();
    UnhookWinEvent(hook);
    std::map<HWND, int> told;
    for (const auto& [key, count] : heard) told[key.second] += count;
    return told;
}

}  // namespace

// The same change raises UI Automation's text-changed event where a client
// listens for it (under Wine none can).
TEST(Win32Accessibility, APaneTellsOfEachBatchOfLinesOnce) {
    StartedWindow started;
    toolkit::TMemo& pane = started.form.Memo1;
    toolkit::LineStore batch;
    for (int i = 0; i < 1000; ++i) batch.append("line " + std::to_string(i));
    const auto told = textChangesDuring([&] {
        pane.appendLines(batch);
        pane.appendLines(batch);
        pane.clear();
    });
    // Two appends of 1000 lines and one clear make three events, however many lines each append
    // brings.
    EXPECT_EQ(told.at(windowOf(started.form, "Memo1")), 3);
}

TEST(Win32Accessibility, AMillionDifferingLinesAreToldInAFewBatches) {
    TempDir folder;
    std::string first, second;
    constexpr int kLines = 1'000'000;
    // The two texts differ in their first word on every line, so all the lines reach the panes and
    // none is skipped as equal.
    for (int i = 0; i < kLines; ++i) {
        const std::string number = std::to_string(i);
        first += "first file, line " + number + "\r\n";
        second += "second file, line " + number + "\r\n";
    }
    StartedWindow started;
    TForm1& form = started.form;
    form.Edit1.setText(folder.write("first.txt", first));
    form.Edit2.setText(folder.write("second.txt", second));
    // Lets the changes caused by setting the paths pass before the counting starts.
    settle();
    auto told = textChangesDuring([&] {
        sendClick(windowOf(form, "Button1"));
        settle();
    });
    ASSERT_EQ(form.Label7.caption(), kDone);
    ASSERT_EQ(form.Memo1.lineCount(), std::size_t{kLines});
    for (const char* pane : {"Memo1", "Memo2"}) {
        // operator[] gives 0 for a silent pane, which then fails the lower bound below.
        const int changes = told[windowOf(form, pane)];
        std::printf("%s: %d lines told in %d changes\n", pane, kLines, changes);
        EXPECT_GE(changes, 2) << pane << ": cleared, then its lines";
        // For 1,000,000 lines the limit is 100 changes, an average of at least 10,000 lines for
        // each.
        EXPECT_LE(changes, kLines / 10000) << pane << ": in batches, not line by line";
    }
}
