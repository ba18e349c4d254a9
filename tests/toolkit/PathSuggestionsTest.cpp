// What a path box suggests while the user types, how the keys walk the
// list, and what screen readers are told of it, over folders that the test
// makes up; and the folder reader's thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/toolkit/PathSuggestions.h"
#include "platform/toolkit/SuggestionNews.h"

using toolkit::FolderEntries;
using toolkit::FolderEntry;
using toolkit::PathStyle;
using toolkit::PathSuggestions;
using toolkit::SuggestionKey;
using toolkit::SuggestionNews;
using Rows = std::vector<std::string>;

namespace toolkit {
// gtest finds PrintTo by the namespace of its argument, so it has to stand in toolkit to be used
// in failure messages. A row that is not set prints as "-", which keeps it apart from row 0.
void PrintTo(const SuggestionNews& news, std::ostream* out) {
    const auto row = [](const std::optional<std::size_t>& i) { return i ? std::to_string(*i) : std::string("-"); };
    *out << "{shown " << news.shown << ", hidden " << news.hidden << ", rows changed " << news.rowsChanged
         << ", chosen " << row(news.chosen) << ", unchosen " << row(news.unchosen) << ", back to the box "
         << news.backToBox << "}";
}
}  // namespace toolkit

namespace {

// The second string is the form of the name that typed text is matched against. Here it equals the
// shown name, so case counts; the Windows test below gives a lowered one.
FolderEntry file(std::string name, bool hidden = false) { return {name, name, false, hidden}; }
FolderEntry folder(std::string name) { return {name, name, true, false}; }

// Folders read on the reader's thread; the test waits for each to come in.
class Suggestions : public ::testing::Test {
protected:
    // Keys end with the separator, because that is how splitTypedPath hands over the folder part
    // of a typed text.
    std::map<std::string, FolderEntries> folders = {
        {"/data/", {file("beta.txt"), folder("alpine"), file("alpha.txt"), file(".profile", true), file("Alpha.TXT")}},
        {"/data/alpine/", {file("inside.txt")}},
        {"docs/", {file("readme")}},
    };
    // Both callbacks below take this lock, as they run on the reader's thread while the test's
    // thread looks at the count.
    std::mutex lock;
    std::condition_variable cameIn;
    int ready = 0;
    std::map<std::string, int> reads;

    // Declared after the lock, the condition and the counters that its callbacks use, so it is
    // destroyed before them.
    PathSuggestions suggestions{PathStyle::Posix,
                                [this](const std::string& path) {
                                    const std::lock_guard<std::mutex> held(lock);
                                    ++reads[path];
                                    const auto found = folders.find(path);
                                    // A folder that is not in the map reads as an empty list,
                                    // which is how "/missing/" comes to have no rows.
                                    return found == folders.end() ? FolderEntries{} : found->second;
                                },
                                [](std::string_view name) { return std::string(name); },
                                [this] {
                                    const std::lock_guard<std::mutex> held(lock);
                                    ++ready;
                                    cameIn.notify_all();
                                }};

    // Follows `text` as typing does, and again once its folder, when new,
    // is read.
    Rows type(std::string_view text) {
        std::unique_lock<std::mutex> held(lock);
        // The count is taken before follow, since the reading may end before the wait below
        // begins; ready > before then holds at once and the wait returns.
        const int before = ready;
        held.unlock();
        suggestions.follow(text);
        const auto typed = toolkit::splitTypedPath(text, PathStyle::Posix);
        // A text without a separator names no folder, and a folder met before is not read again.
        // In both cases no callback would come, and the wait would run its ten seconds and fail.
        if (!typed || !waitedFor.insert(typed->folder).second) return suggestions.rows();
        held.lock();
        EXPECT_TRUE(cameIn.wait_for(held, std::chrono::seconds(10), [&] { return ready > before; }));
        held.unlock();
        // The callback merely counts and wakes the test; the new entries are taken up here, on the
        // test's own thread.
        suggestions.listingReady();
        return suggestions.rows();
    }
    std::set<std::string> waitedFor;  // the folders read so far
};

}  // namespace

TEST_F(Suggestions, ListTheEntriesThatBeginWithTheTypedNameFoldersWithTheSeparator) {
    struct Case {
        const char* text;
        Rows rows;
    };
    // The cases share one fixture, so "/data/" is read for the first case and served from memory
    // for the later ones. Its rows are sorted without regard to case, with the folder among the
    // files, and .profile is left out until the dot is typed.
    const Case cases[] = {
        {"/data/", {"Alpha.TXT", "alpha.txt", "alpine/", "beta.txt"}},
        {"/data/al", {"alpha.txt", "alpine/"}},
        {"/data/A", {"Alpha.TXT"}},  // case counts where the system counts it
        {"/data/.", {".profile"}},   // hidden entries once a start of their name is typed
        {"/data/alpha.txt", {}},     // a file typed in full leaves nothing to suggest
        {"/data/alpine", {"alpine/"}},
        {"/data/alpine/", {"inside.txt"}},
        {"/data/x", {}},
        {"/missing/", {}},
        {"docs/r", {"readme"}},  // relative to the program's folder, as a run opens it
        {"no separator", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(type(c.text), c.rows);
        EXPECT_EQ(suggestions.isOpen(), !c.rows.empty());
    }
}

TEST_F(Suggestions, EachFolderIsReadOnceWhileTheBoxIsInUse) {
    // The six texts name two folders between them, and going to "/data/alpine/" and back must not
    // cost a second reading of "/data/".
    for (const char* text : {"/data/", "/data/a", "/data/al", "/data/alpine/", "/data/al", "/data/b"}) type(text);
    EXPECT_EQ(reads["/data/"], 1);
    EXPECT_EQ(reads["/data/alpine/"], 1);
    suggestions.closeAndForget();
    // type must forget the folders too, or it would take "/data/" as read and return without
    // waiting for the new reading.
    waitedFor.clear();
    type("/data/a");
    EXPECT_EQ(reads["/data/"], 2) << "read anew once the box gave up the focus";
}

TEST_F(Suggestions, KeysWalkTheRowsAndEnterChoosesOnlyAChosenRow) {
    ASSERT_EQ(type("/data/al"), (Rows{"alpha.txt", "alpine/"}));
    struct Step {
        SuggestionKey key;
        std::optional<std::size_t> chosen;
    };
    // Having no row chosen is a stop of its own between the last row and the first. With two rows
    // Down goes none, 0, 1, none, and Up goes none, 1, 0, none. The steps build on each other, so
    // their order matters.
    const Step walk[] = {
        {SuggestionKey::Down, 0},     {SuggestionKey::Down, 1},   {SuggestionKey::Down, std::nullopt},  // back to none
        {SuggestionKey::Up, 1},       {SuggestionKey::Up, 0},     {SuggestionKey::Up, std::nullopt},
        {SuggestionKey::PageDown, 1}, {SuggestionKey::PageUp, 0},
    };
    for (const auto& step : walk) {
        const PathSuggestions::Answer answer = suggestions.pressed(step.key);
        EXPECT_TRUE(answer.taken);
        EXPECT_FALSE(answer.chosenText) << "walking changes no text";
        EXPECT_EQ(suggestions.chosen(), step.chosen);
    }
    // The walk ended on row 0, so this Down chooses row 1, "alpine/". Enter then answers with the
    // whole path, the folder part joined with the row, not the row alone.
    suggestions.pressed(SuggestionKey::Down);
    const PathSuggestions::Answer enter = suggestions.pressed(SuggestionKey::Enter);
    EXPECT_TRUE(enter.taken);
    EXPECT_EQ(enter.chosenText, "/data/alpine/");
    EXPECT_FALSE(suggestions.isOpen());

    type("/data/al");
    const PathSuggestions::Answer unchosen = suggestions.pressed(SuggestionKey::Enter);
    EXPECT_FALSE(unchosen.taken) << "Enter goes on to the box";
    // Enter without a chosen row still closes the list, although the key is left to the box.
    EXPECT_FALSE(suggestions.isOpen());

    type("/data/al");
    const PathSuggestions::Answer escape = suggestions.pressed(SuggestionKey::Escape);
    EXPECT_TRUE(escape.taken);
    EXPECT_FALSE(escape.chosenText);
    EXPECT_FALSE(suggestions.isOpen());
    EXPECT_FALSE(suggestions.pressed(SuggestionKey::Down).taken) << "a closed list takes no key";
    EXPECT_EQ(type("/data/al").size(), 2u) << "the next edit opens it again";
    // A click names its row itself, so no row needs to be chosen first.
    EXPECT_EQ(suggestions.clicked(0), "/data/alpha.txt");
}

TEST_F(Suggestions, ReadersFollowTheChosenRowAndComeBackToTheBoxWhenNoneIsChosen) {
    // One teller serves all the steps, because its news is the difference from what it was told at
    // the call before. A step tried alone would give other news.
    toolkit::SuggestionsTold told;
    // These two helpers do nothing yet; they return the action that the step runs later, when its
    // turn comes.
    const auto key = [this](SuggestionKey pressed) { return [this, pressed] { suggestions.pressed(pressed); }; };
    const auto typed = [this](const char* text) { return [this, text] { type(text); }; };
    struct Step {
        const char* name;
        std::function<void()> act;
        SuggestionNews news;
        // Stays true while the user works in the box. The last step sets it to false, and then the
        // list is told as hidden without sending the reader back to the box.
        bool boxKeepsFocus = true;
    };
    // Fields left out keep their defaults, so {} means no news at all. When the rows change under
    // a chosen row, the news is backToBox without unchosen. Both "al" and "alp" match alpha.txt
    // and alpine/, yet the edit still counts as changed rows.
    const Step steps[] = {
        {"the list comes up", typed("/data/al"), {.shown = true}},
        {"the first row chosen", key(SuggestionKey::Down), {.chosen = 0}},
        {"the next", key(SuggestionKey::Down), {.chosen = 1}},
        {"back to none", key(SuggestionKey::Down), {.unchosen = 1, .backToBox = true}},
        {"PageUp from none: the first", key(SuggestionKey::PageUp), {.chosen = 0}},
        {"the same row again: nothing new", key(SuggestionKey::PageUp), {}},
        {"a letter typed: other rows, none chosen", typed("/data/alp"), {.rowsChanged = true, .backToBox = true}},
        {"a letter with none chosen", typed("/data/al"), {.rowsChanged = true}},
        {"chosen by a reader", [this] { suggestions.select(1); }, {.chosen = 1}},
        {"no such row", [this] { suggestions.select(5); }, {}},
        {"Escape", key(SuggestionKey::Escape), {.hidden = true, .backToBox = true}},
        {"up again", typed("/data/al"), {.shown = true}},
        {"a row chosen", key(SuggestionKey::Up), {.chosen = 1}},
        {"Enter takes it", key(SuggestionKey::Enter), {.hidden = true, .backToBox = true}},
        {"up again", typed("/data/al"), {.shown = true}},
        {"a row chosen", key(SuggestionKey::Down), {.chosen = 0}},
        {"the focus goes elsewhere", [this] { suggestions.closeAndForget(); }, {.hidden = true}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(told.after(suggestions, step.boxKeepsFocus), step.news);
    }
}

TEST_F(Suggestions, TheChosenRowStaysInViewAndScrollingStaysInTheList) {
    FolderEntries many;
    for (int i = 0; i < 20; ++i) many.push_back(file(std::to_string(100 + i)));
    // Put into the map before the folder is first typed, so the reader's thread finds it there.
    folders["/many/"] = many;
    ASSERT_EQ(type("/many/").size(), 20u);
    // With 20 rows and a page of 8, PageDown goes from none to row 7, then to 15, then stops at
    // the last row, 19. The view moves just far enough to show the chosen row: its top is 0, then
    // 15 - 7 = 8, then 19 - 7 = 12.
    suggestions.setPage(8);
    suggestions.pressed(SuggestionKey::PageDown);
    EXPECT_EQ(suggestions.chosen(), 7u);
    EXPECT_EQ(suggestions.top(), 0u);
    suggestions.pressed(SuggestionKey::PageDown);
    EXPECT_EQ(suggestions.chosen(), 15u);
    EXPECT_EQ(suggestions.top(), 8u);
    suggestions.pressed(SuggestionKey::PageDown);
    EXPECT_EQ(suggestions.chosen(), 19u);
    EXPECT_EQ(suggestions.top(), 12u);
    suggestions.pressed(SuggestionKey::Down);  // back to none, the view stays
    // The first Down went from row 19 to none; this one starts again at row 0, and the view has to
    // jump back from 12 to show it.
    suggestions.pressed(SuggestionKey::Down);
    EXPECT_EQ(suggestions.chosen(), 0u);
    EXPECT_EQ(suggestions.top(), 0u);
    // Far past the end, so the top is held at 20 - 8 = 12, where the last page is still full.
    suggestions.scrollTo(100);
    EXPECT_EQ(suggestions.top(), 12u);
}

TEST_F(Suggestions, AListingThatComesAfterTheListClosedDoesNotOpenIt) {
    // follow is called directly, because type would wait for the folder and take up its entries
    // before Escape could be pressed.
    suggestions.follow("/data/");
    suggestions.pressed(SuggestionKey::Escape);  // before the folder is read
    std::unique_lock<std::mutex> held(lock);
    // The predicate also covers a reading that ended before the wait began, when the wake-up has
    // already gone by.
    cameIn.wait_for(held, std::chrono::seconds(5), [&] { return ready > 0; });
    held.unlock();
    // The entries are now there to be shown, but the closed list has to stay closed until the next
    // edit.
    suggestions.listingReady();
    EXPECT_FALSE(suggestions.isOpen());
}

TEST_F(Suggestions, WindowsFoldersMatchWithoutCaseAndContinueWithTheSeparatorTyped) {
    PathSuggestions windows(
        PathStyle::Windows,
        [](const std::string& path) {
            // The folder arrives exactly as typed, with its mixed separators. The last one, the
            // backslash, is the one that the suggested folders go on with.
            return path == "C:/Users\\"
                       ? FolderEntries{{"Отчёты", "отчёты", true, false}, {"AppData", "appdata", true, true}}
                       : FolderEntries{};
        },
        [](std::string_view name) { return name == "ОТ" ? std::string("от") : std::string(name); }, [] {});
    windows.follow("C:/Users\\ОТ");
    // Tries for about five seconds, 500 rounds of 10 ms, and stops as soon as the list opens. If
    // it does not open, the check of the rows below fails.
    for (int round = 0; round < 500 && !windows.isOpen(); ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        windows.listingReady();
    }
    EXPECT_EQ(windows.rows(), Rows{"Отчёты\\"});
    // No waiting is needed here, as the folder is the same and its entries are already in.
    windows.follow("C:/Users\\a");
    EXPECT_EQ(windows.rows(), Rows{"AppData\\"}) << "hidden, but a start of its name is typed";
    EXPECT_EQ(windows.clicked(0), "C:/Users\\AppData\\");
}

TEST(FolderReader, ASlowFolderHoldsUpNeitherTheAskerNorAnotherFolder) {
    std::promise<void> release;
    // A shared future can be copied into the reader's function, so the reading holds its own copy
    // and blocks on it until the test sets the promise.
    std::shared_future<void> released = release.get_future().share();
    std::mutex lock;
    std::condition_variable cameIn;
    int ready = 0;
    toolkit::FolderReader reader(
        [released](const std::string& path) {
            if (path == "/slow/") released.wait();
            return FolderEntries{file(path == "/slow/" ? "late" : "soon")};
        },
        [&] {
            const std::lock_guard<std::mutex> held(lock);
            ++ready;
            cameIn.notify_all();
        });
    // A null answer means that the folder is not read yet; once it is, the same question returns
    // its entries.
    EXPECT_EQ(reader.entries("/slow/"), nullptr) << "asking returns at once";
    EXPECT_EQ(reader.entries("/slow/"), nullptr) << "and does not read it twice";
    EXPECT_EQ(reader.entries("/fast/"), nullptr);
    {
        std::unique_lock<std::mutex> held(lock);
        // The slow reading cannot end before the promise is set, so a count of one can only come
        // from the fast folder.
        ASSERT_TRUE(cameIn.wait_for(held, std::chrono::seconds(10), [&] { return ready == 1; }));
    }
    ASSERT_NE(reader.entries("/fast/"), nullptr) << "while the slow one is still being read";
    EXPECT_EQ(reader.entries("/fast/")->front().name, "soon");
    EXPECT_EQ(reader.entries("/slow/"), nullptr);
    release.set_value();
    {
        std::unique_lock<std::mutex> held(lock);
        // Two in all, one for each folder, although "/slow/" has been asked for more than once by
        // now.
        ASSERT_TRUE(cameIn.wait_for(held, std::chrono::seconds(10), [&] { return ready == 2; }));
    }
    ASSERT_NE(reader.entries("/slow/"), nullptr);
    EXPECT_EQ(reader.entries("/slow/")->front().name, "late");
}

TEST(FolderReader, AReaderThatGoesBeforeItsFolderIsReadIsNotCalledBack) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The flag is shared with the callback, so it outlives the reader and can still be looked at
    // after the block.
    auto called = std::make_shared<std::atomic<bool>>(false);
    {
        toolkit::FolderReader reader(
            [released](const std::string&) {
                released.wait();
                return FolderEntries{};
            },
            [called] { *called = true; });
        // The reader is destroyed right after this while its reading is still blocked. Its
        // destructor must not wait for that reading, since the promise is set after the block and
        // the wait would have no end.
        reader.entries("/slow/");
    }
    release.set_value();
    // Leaves the released reading time to finish, so that a callback made by mistake would set the
    // flag before it is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(*called);
}

TEST(FolderReader, SortsByNameWithoutCaseAsTheSystemsListsDo) {
    // "b" stands before "B" here and after it in the result, so names equal but for case are put
    // in an order of their own. Digits compare one by one, which puts "a10" before "A2", and the
    // underscore comes before the letters.
    FolderEntries entries = {file("b"), file("B"), file("a10"), file("A2"), file("_x"), file("Z")};
    toolkit::sortByName(entries);
    Rows names;
    for (const auto& entry : entries) names.push_back(entry.name);
    EXPECT_EQ(names, (Rows{"_x", "a10", "A2", "B", "b", "Z"}));
}
