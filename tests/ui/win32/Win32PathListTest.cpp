// The list of suggestions under a path box as screen readers read it on
// Windows, through the older accessibility interface (MSAA), which UI
// Automation's clients read through the system's bridge. In the window's
// own process a reader asks the list's window for its object
// (AccessibleObjectFromWindow) from a thread of its own, as the system's
// calls come, and reads its rows; another program (automation_reader)
// follows the events as the user walks the list with real keys, reading
// each object that an event names, as readers do.

#include <gtest/gtest.h>

#include <oleacc.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "ReaderProgram.h"
#include "Win32TestSupport.h"
#include "platform/toolkit/TEdit.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32Edit.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/WindowTexts.h"

namespace {

using toolkit::win32::narrow;
using toolkit::win32::widen;

constexpr const char* kBoxName = "Путь к первому файлу:";

VARIANT childId(LONG id) {
    VARIANT child;
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

std::string taken(BSTR text) {
    const std::string utf8 = text ? narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return utf8;
}

// What the list's object tells of itself or of a row.
struct Told {
    LONG role = 0;
    std::string name;
    LONG states = 0;
    RECT place{};
};

Told tell(IAccessible* list, LONG child) {
    Told told;
    VARIANT answer;
    VariantInit(&answer);
    if (list->get_accRole(childId(child), &answer) == S_OK && answer.vt == VT_I4) told.role = answer.lVal;
    if (list->get_accState(childId(child), &answer) == S_OK && answer.vt == VT_I4) told.states = answer.lVal;
    BSTR name = nullptr;
    list->get_accName(childId(child), &name);
    told.name = taken(name);
    LONG left = 0, top = 0, width = 0, height = 0;
    list->accLocation(&left, &top, &width, &height, childId(child));
    told.place = {left, top, left + width, top + height};
    return told;
}

// A child's id in an answer; none for an empty one.
std::optional<LONG> idIn(const VARIANT& answer) {
    if (answer.vt == VT_I4) return answer.lVal;
    return std::nullopt;
}

// The window with a path box whose folder holds `names` (a trailing
// separator: a folder), typed into with real keys.
class Win32PathList : public ::testing::Test {
protected:
    void make(std::initializer_list<const char*> names) {
        for (const std::string_view name : names) {
            // Named through the wide API, whatever the system's code page.
            const std::filesystem::path path =
                folder.root() / std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()),
                                                                    name.size() - (name.back() == '\\' ? 1 : 0)));
            if (name.back() == '\\') std::filesystem::create_directory(path);
            else std::ofstream(path).close();
        }
    }
    // Types `text` into the focused box and waits for its list.
    void typeAndWait(const std::string& text) {
        sendCharacters(widen(text));
        ASSERT_TRUE(answerUntil([this] { return list() && IsWindowVisible(list()); }, 5)) << "the list came up";
    }
    void key(WORD virtualKey) {
        sendKey(virtualKey);
        settle();
    }
    HWND list() const {
        auto& edit = dynamic_cast<toolkit::win32::Win32Edit&>(form.find<toolkit::TEdit>("Edit1").peer());
        return edit.pathBox()->listWindow();
    }
    // The list's object, read on a thread of its own as a reader reads it.
    void read(const std::function<void(IAccessible*)>& reading) {
        const HWND window = list();
        onAnotherThread([&] {
            IAccessible* object = nullptr;
            ASSERT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                 reinterpret_cast<void**>(&object)),
                      S_OK);
            reading(object);
            object->Release();
        });
    }

    TempDir folder;
    const std::string dir = folder.path("");
    StartedWindow started;
    TForm1& form = started.form;
};

}  // namespace

TEST_F(Win32PathList, AReaderReadsEachRowAsTheListShowsItAndWhereItShowsIt) {
    make({"entries\\", "entry-0.txt", "entry-1.txt", "entry-2.txt", "entry-3.txt", "entry-4.txt", "entry-5.txt",
          "entry-6.txt", "entry-7.txt", "entry-8.txt", "Отчёт.txt"});
    typeAndWait(dir);
    const std::vector<std::string> rows = form.Edit1.suggestions();
    ASSERT_EQ(rows.size(), 11u);
    ASSERT_EQ(rows.front(), "entries\\");
    ASSERT_EQ(rows.back(), "Отчёт.txt");
    RECT client{};
    GetClientRect(list(), &client);
    MapWindowPoints(list(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    read([&](IAccessible* object) {
        const Told whole = tell(object, CHILDID_SELF);
        EXPECT_EQ(whole.role, ROLE_SYSTEM_LIST);
        EXPECT_EQ(whole.name, kBoxName) << "named as the box it serves";
        EXPECT_FALSE(whole.states & STATE_SYSTEM_INVISIBLE);
        LONG count = 0;
        ASSERT_EQ(object->get_accChildCount(&count), S_OK);
        ASSERT_EQ(count, 11) << "every row, also those out of view";
        const LONG rowHeight = tell(object, 1).place.bottom - tell(object, 1).place.top;
        EXPECT_GT(rowHeight, 0);
        for (LONG i = 0; i < count; ++i) {
            SCOPED_TRACE(rows[static_cast<std::size_t>(i)]);
            const Told row = tell(object, i + 1);
            EXPECT_EQ(row.role, ROLE_SYSTEM_LISTITEM);
            EXPECT_EQ(row.name, rows[static_cast<std::size_t>(i)]);
            EXPECT_EQ(row.states & (STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED), 0);
            EXPECT_TRUE(row.states & STATE_SYSTEM_SELECTABLE);
            EXPECT_EQ((row.states & STATE_SYSTEM_OFFSCREEN) != 0, i >= 8) << "eight rows in view";
            const RECT expected{client.left, client.top + i * rowHeight, client.right,
                                client.top + (i + 1) * rowHeight};
            EXPECT_TRUE(EqualRect(&row.place, &expected)) << "row " << i << " at " << row.place.top;
        }
        // A point of the third row, and of none.
        const RECT third = tell(object, 3).place;
        VARIANT hit;
        ASSERT_EQ(object->accHitTest((third.left + third.right) / 2, (third.top + third.bottom) / 2, &hit), S_OK);
        EXPECT_EQ(idIn(hit), 3);
        EXPECT_EQ(object->accHitTest(client.left - 50, client.top, &hit), S_FALSE);
        // The rows in order.
        const struct {
            LONG direction;
            LONG from;
            std::optional<LONG> to;
        } steps[] = {{NAVDIR_FIRSTCHILD, CHILDID_SELF, 1},
                     {NAVDIR_LASTCHILD, CHILDID_SELF, 11},
                     {NAVDIR_NEXT, 3, 4},
                     {NAVDIR_PREVIOUS, 3, 2},
                     {NAVDIR_NEXT, 11, std::nullopt},
                     {NAVDIR_PREVIOUS, 1, std::nullopt}};
        for (const auto& step : steps) {
            VARIANT end;
            VariantInit(&end);
            object->accNavigate(step.direction, childId(step.from), &end);
            EXPECT_EQ(idIn(end), step.to) << "from " << step.from << " by " << step.direction;
        }
        BSTR none = nullptr;
        EXPECT_EQ(object->get_accName(childId(12), &none), E_INVALIDARG) << "no such row";
    });
}

TEST_F(Win32PathList, TheChosenRowIsSelectedAndFocusedWhereItIsPaintedWhileTheBoxKeepsTheFocus) {
    make({"entries\\", "entry-0.txt", "entry-1.txt", "entry-2.txt", "entry-3.txt", "entry-4.txt", "entry-5.txt",
          "entry-6.txt", "entry-7.txt", "entry-8.txt", "entry-9.txt"});
    typeAndWait(dir + "e");
    const HWND box = windowOf(form, "Edit1");
    key(VK_DOWN);
    key(VK_DOWN);
    ASSERT_EQ(GetFocus(), box) << "walking the list leaves the focus in the box";
    ASSERT_EQ(form.Edit1.text(), dir + "e");
    // What the list paints there: the chosen row in the colours of a
    // selection, the one above it not.
    RECT listPlace{};
    GetClientRect(list(), &listPlace);
    MapWindowPoints(list(), nullptr, reinterpret_cast<POINT*>(&listPlace), 2);
    const ClientPixels shown = capture(list());
    read([&](IAccessible* object) {
        for (LONG child = 1; child <= 11; ++child) {
            SCOPED_TRACE(child);
            const LONG states = tell(object, child).states;
            EXPECT_EQ((states & STATE_SYSTEM_SELECTED) != 0, child == 2);
            EXPECT_EQ((states & STATE_SYSTEM_FOCUSED) != 0, child == 2);
        }
        VARIANT answer;
        ASSERT_EQ(object->get_accFocus(&answer), S_OK);
        EXPECT_EQ(idIn(answer), 2);
        ASSERT_EQ(object->get_accSelection(&answer), S_OK);
        EXPECT_EQ(idIn(answer), 2);
        for (const LONG child : {1L, 2L}) {
            const RECT place = tell(object, child).place;
            const COLORREF at =
                shown.at(place.right - listPlace.left - 3, (place.top + place.bottom) / 2 - listPlace.top);
            EXPECT_EQ(at, GetSysColor(child == 2 ? COLOR_HIGHLIGHT : COLOR_WINDOW)) << "row " << child;
        }
    });

    // PageDown scrolls the chosen row into view, the first ones out of it.
    key(VK_NEXT);
    read([&](IAccessible* object) {
        const Told chosen = tell(object, 10);
        EXPECT_EQ(chosen.states & (STATE_SYSTEM_SELECTED | STATE_SYSTEM_OFFSCREEN), STATE_SYSTEM_SELECTED);
        EXPECT_EQ(chosen.place.bottom, listPlace.bottom) << "the last row in view";
        EXPECT_TRUE(tell(object, 2).states & STATE_SYSTEM_OFFSCREEN);
        EXPECT_FALSE(tell(object, 3).states & STATE_SYSTEM_OFFSCREEN);
        // A reader may choose a row itself, as walking there would.
        EXPECT_EQ(object->accSelect(SELFLAG_TAKESELECTION, childId(5)), S_OK);
        EXPECT_EQ(object->accSelect(SELFLAG_TAKESELECTION, childId(12)), E_INVALIDARG);
    });
    EXPECT_EQ(form.Edit1.text(), dir + "e") << "choosing a row changes no text";
    key(VK_RETURN);
    EXPECT_EQ(form.Edit1.text(), dir + "entry-3.txt") << "Enter takes the row the reader chose";
    EXPECT_EQ(form.Edit2.text(), dir + "entry-3.txt");
    read([&](IAccessible* object) {
        EXPECT_TRUE(tell(object, CHILDID_SELF).states & STATE_SYSTEM_INVISIBLE);
        LONG count = -1;
        ASSERT_EQ(object->get_accChildCount(&count), S_OK);
        EXPECT_EQ(count, 0);
    });
}

TEST_F(Win32PathList, AnotherProgramHearsEachSuggestionWalkedAndTheBoxAgainOnceNoneIsChosen) {
    make({"alpha.txt", "alpine\\", "beta.txt"});
    // Names of this run's own: the events of a run that failed, still open,
    // are never the next run's.
    static int runs = 0;
    const std::string names =
        "rovnemer-list-reader-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (names + "-ready").c_str());
    const HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, (names + "-stop").c_str());
    const std::string output = folder.path("heard.txt");
    OtherProcess reader(readerProgram(), {windowsPathOf(output), L"--follow", std::to_wstring(GetCurrentProcessId()),
                                          widen(names + "-ready"), widen(names + "-stop")});
    const bool listening = answerUntilSet(ready, 10);
    CloseHandle(ready);
    ASSERT_TRUE(listening);

    // The folder is typed already, and read once the next letter is typed:
    // the list comes up once, with the rows of the name typed.
    form.Edit1.setText(dir + "a");
    key(VK_END);
    const std::string list = std::to_string(ROLE_SYSTEM_LIST), item = std::to_string(ROLE_SYSTEM_LISTITEM),
                      text = std::to_string(ROLE_SYSTEM_TEXT);
    using Heard = std::vector<std::string>;  // event, child, role, name, states
    const struct {
        const char* step;
        std::function<void()> act;
        std::vector<Heard> heard;
    } steps[] = {
        {"the start of a name typed", [&] { typeAndWait("l"); }, {{"show", "0", list, kBoxName, "-"}}},
        {"Down",
         [&] { key(VK_DOWN); },
         {{"selection", "1", item, "alpha.txt", "SF"}, {"focus", "1", item, "alpha.txt", "SF"}}},
        {"Down",
         [&] { key(VK_DOWN); },
         {{"selection", "2", item, "alpine\\", "SF"}, {"focus", "2", item, "alpine\\", "SF"}}},
        {"Down past the last: none chosen",
         [&] { key(VK_DOWN); },
         {{"selectionremove", "2", item, "alpine\\", "-"}, {"focus", "0", text, kBoxName, "F"}}},
        {"Up",
         [&] { key(VK_UP); },
         {{"selection", "2", item, "alpine\\", "SF"}, {"focus", "2", item, "alpine\\", "SF"}}},
        {"a letter typed",
         [&] { typeAndWait("p"); },
         {{"reorder", "0", list, kBoxName, "-"}, {"focus", "0", text, kBoxName, "F"}}},
        {"Up",
         [&] { key(VK_UP); },
         {{"selection", "2", item, "alpine\\", "SF"}, {"focus", "2", item, "alpine\\", "SF"}}},
        {"Escape", [&] { key(VK_ESCAPE); }, {{"focus", "0", text, kBoxName, "F"}, {"hide", "0", list, kBoxName, "I"}}},
    };
    std::vector<Heard> expected;
    const HWND box = windowOf(form, "Edit1");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(GetFocus(), box) << "the box keeps the focus";
        expected.insert(expected.end(), step.heard.begin(), step.heard.end());
        // Until the other program has read what the events named: it asks
        // this thread, which answers while it waits.
        std::vector<Heard> heard;
        answerUntil([&] { return (heard = readBack(output)).size() >= expected.size(); }, 5);
        ASSERT_EQ(heard, expected);
    }
    EXPECT_EQ(form.Edit1.text(), dir + "alp") << "walking the list changed no text";
    SetEvent(stop);
    CloseHandle(stop);
    EXPECT_EQ(answerUntilExit(reader, 5), DWORD{0});
    EXPECT_EQ(readBack(output).size(), expected.size()) << "and nothing else was heard";
}

TEST_F(Win32PathList, AnObjectKeptPastTheListHearsThatItIsGone) {
    make({"alpha.txt"});
    typeAndWait(dir + "a");
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(list(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    LONG count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    started.application.reset();
    EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(childId(1), &name), RPC_E_DISCONNECTED);
    object->Release();
}
