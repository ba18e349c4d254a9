// The path boxes' help with paths, driven as a user drives it: the list of
// the folder's entries under a box while a path is typed, and the system's
// Open dialog from Ctrl+O and the box's context menu, also where the disk
// does not answer. Runs on every backend.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "WindowDriver.h"
#include "WindowTexts.h"
#include "support/TempDir.h"

namespace {

// On Windows the preferred separator is a wide character, so the cast narrows it to the char that
// the paths here are built from. Rows and paths below are put together with it, and so hold on
// every system.
const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));

// Each test starts with a fresh folder and a window started without paths. The tests count on the
// names: "al" fits a file and a folder, "alpi" the folder alone, "b" one file, and "Отч" a name
// beyond ASCII. Another entry that begins with one of these would change the rows that several
// tests expect.
class PathBox : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("alpha.txt", "a\r\n");
        folder.write("beta.txt", "b\r\n");
        // Named through the wide API on Windows, whatever its code page.
        std::ofstream(folder.root() / std::filesystem::path(u8"Отчёт.txt")) << "c";
        folder.makeFolder("alpine");
        folder.write("alpine" + sep + "inside.txt", "");
        window = startWindow();
    }

    // The order of the members matters: dir is initialised from folder, and window, declared last,
    // is destroyed first, while the folder object still exists.
    TempDir folder;
    const std::string dir = folder.path("");  // with the separator at its end
    std::unique_ptr<WindowDriver> window;
};

}  // namespace

// One box is typed into from start to end, so every step works on the text that the step before it
// left. The rows are names within the folder and not whole paths, and a folder's row ends with the
// separator.
TEST_F(PathBox, TypingAFolderAndTheStartOfANameListsTheEntriesThatBeginWithIt) {
    window->type(dir + "al");
    EXPECT_EQ(window->suggestionsOnceShown("Edit1"), (Lines{"alpha.txt", "alpine" + sep}));
    EXPECT_EQ(window->text("Edit1"), dir + "al") << "nothing is appended unasked";
    EXPECT_EQ(window->focused(), "Edit1");
    EXPECT_EQ(window->text("Edit2"), dir + "al");
    EXPECT_TRUE(window->suggestions("Edit2").empty()) << "the mirror shows no list";
    struct Step {
        const char* name;
        std::string typed;  // "\b": Backspace
        Lines rows;
    };
    // After the folder the text goes from "al" to "alp", then "alpi"; four Backspaces take those
    // letters away and leave the bare folder, which lists all four entries; then comes "Отч". A
    // step put in between must keep the count of Backspaces right.
    const Step steps[] = {
        {"one more letter", "p", {"alpha.txt", "alpine" + sep}},
        {"one entry left", "i", {"alpine" + sep}},
        {"back to the folder", "\b\b\b\b", {"alpha.txt", "alpine" + sep, "beta.txt", "Отчёт.txt"}},
        {"letters beyond ASCII", "Отч", {"Отчёт.txt"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A step is either Backspaces alone or text alone: letters after a leading "\b" would not
        // be typed. Going through the bytes is enough, as in UTF-8 the bytes of a letter beyond
        // ASCII are 0x80 or above and none can be taken for a Backspace.
        for (const char character : step.typed)
            if (character == '\b') window->press(Key::Backspace);
        if (step.typed.front() != '\b') window->type(step.typed);
        EXPECT_EQ(window->suggestionsOnceShown("Edit1"), step.rows);
    }
    // The text after the folder is now "Отчx", with which no entry begins.
    window->type("x");
    EXPECT_TRUE(window->suggestions("Edit1").empty()) << "nothing begins so";
}

// Choosing a row replaces the part of the name typed so far: "alp" becomes "alpine" and the
// separator, not "alpalpine". The separator at the end is what lets the list go on with the
// folder's own entries, without another key.
TEST_F(PathBox, DownAndEnterChooseASuggestionAsTypingWouldAndAFolderListsItsOwn) {
    window->type(dir + "alp");
    ASSERT_EQ(window->suggestionsOnceShown("Edit1"), (Lines{"alpha.txt", "alpine" + sep}));
    window->press(Key::Down);
    EXPECT_EQ(window->text("Edit1"), dir + "alp") << "walking the list changes no text";
    // The first Down chose row 0, alpha.txt; this one goes on to row 1, the folder.
    window->press(Key::Down);
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Edit1"), dir + "alpine" + sep);
    EXPECT_EQ(window->text("Edit2"), dir + "alpine" + sep) << "mirrored, as typing is";
    EXPECT_EQ(window->focused(), "Edit1") << "typing goes on inside the folder";
    EXPECT_EQ(window->suggestionsOnceShown("Edit1"), Lines{"inside.txt"});
    window->press(Key::Down);
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Edit1"), dir + "alpine" + sep + "inside.txt");
    EXPECT_EQ(window->text("Edit2"), dir + "alpine" + sep + "inside.txt");
    EXPECT_TRUE(window->suggestions("Edit1").empty()) << "a file's whole name leaves nothing to suggest";
    EXPECT_EQ(window->focused(), "Edit1");
    // With the list closed after a file was chosen, Enter has its usual meaning again and moves
    // the focus.
    window->press(Key::Enter);
    EXPECT_EQ(window->focused(), "Edit2") << "and Enter walks on as ever";
}

// Enter has two meanings while a list is open: it takes the chosen row, or with none chosen it
// leaves the box with the text as typed. Both boxes are walked through here, from Edit1 to Edit2
// to Button1.
TEST_F(PathBox, EnterWithNoSuggestionChosenWalksOnAsEverAndTheListCloses) {
    window->type(dir + "al");
    ASSERT_FALSE(window->suggestionsOnceShown("Edit1").empty());
    window->press(Key::Enter);
    EXPECT_EQ(window->focused(), "Edit2");
    EXPECT_EQ(window->selectedText("Edit2"), dir + "al");
    EXPECT_EQ(window->text("Edit1"), dir + "al");
    EXPECT_TRUE(window->suggestions("Edit1").empty());

    // Enter left the whole text of Edit2 selected, so this typing replaces the mirrored path
    // instead of adding to it.
    window->type(dir + "b");
    ASSERT_EQ(window->suggestionsOnceShown("Edit2"), Lines{"beta.txt"});
    window->press(Key::Down);
    // Up from the first row leaves no row chosen. Were beta.txt still chosen, Enter would complete
    // the name and the text would not stay at "b".
    window->press(Key::Up);  // back to none chosen
    window->press(Key::Enter);
    EXPECT_EQ(window->focused(), "Button1");
    EXPECT_EQ(window->text("Edit2"), dir + "b");
    EXPECT_TRUE(window->suggestions("Edit2").empty());
}

TEST_F(PathBox, EscapeClosesTheListAndDoesNothingElse) {
    window->type(dir + "al");
    ASSERT_FALSE(window->suggestionsOnceShown("Edit1").empty());
    // A row is chosen before Escape, so the test also shows that Escape drops the choice and does
    // not put alpha.txt into the box.
    window->press(Key::Down);
    window->press(Key::Escape);
    EXPECT_TRUE(window->suggestions("Edit1").empty());
    EXPECT_EQ(window->text("Edit1"), dir + "al");
    EXPECT_EQ(window->focused(), "Edit1");
    EXPECT_EQ(window->text("Label7"), kPrompt);
    window->type("p");
    EXPECT_EQ(window->suggestionsOnceShown("Edit1"), (Lines{"alpha.txt", "alpine" + sep})) << "the next key opens it";
    // The second Escape closes the list again, and the Enter after it must reach the box: it moves
    // the focus and takes no row.
    window->press(Key::Escape);
    window->press(Key::Enter);
    EXPECT_EQ(window->focused(), "Edit2") << "the list took Escape, not the next key";
}

TEST_F(PathBox, AClickOnASuggestionChoosesIt) {
    window->type(dir + "al");
    ASSERT_EQ(window->suggestionsOnceShown("Edit1").size(), 2u);
    // Rows count from 0, so this is alpha.txt.
    window->clickSuggestion("Edit1", 0);
    EXPECT_EQ(window->text("Edit1"), dir + "alpha.txt");
    EXPECT_EQ(window->text("Edit2"), dir + "alpha.txt");
    EXPECT_EQ(window->focused(), "Edit1");
    EXPECT_TRUE(window->suggestions("Edit1").empty());
}

TEST_F(PathBox, ThePathsThatTheProgramPutsIntoTheBoxesShowNoList) {
    // The window of SetUp goes first; assigning alone would start the second window while the
    // first still stood.
    window.reset();
    window = startWindow({dir + "al"});
    EXPECT_TRUE(window->suggestions("Edit1").empty()) << "a start path";
    EXPECT_TRUE(window->suggestions("Edit2").empty()) << "the mirror";
    ASSERT_EQ(window->focused(), "Edit2");
    // A drop on Edit2 moves the focus to Button1, as the check below needs, so the drop was taken
    // and the missing list is not due to a drop that did nothing.
    window->drop({.files = {dir + "beta.txt"}}, "Edit2");
    EXPECT_TRUE(window->suggestions("Edit2").empty()) << "a drop";
    ASSERT_EQ(window->focused(), "Button1");
    // Edit1 still holds the start path that ends in "al". The click and End put the caret behind
    // it, so that "p" makes "alp" and fits two entries.
    window->click("Edit1");
    window->press(Key::End);
    window->type("p");
    EXPECT_EQ(window->suggestionsOnceShown("Edit1").size(), 2u) << "what the user types shows it";
}

namespace {

// A disk that does not answer, as a network share that went away, until
// the test is over: the Open dialog's look-ups of it wait. What it shares
// with them lives as long as the last of them, which may end after the test.
class SilentDisk {
public:
    // Opens the gate, then waits until no look-up is inside, so that none is still blocked when
    // the test ends. The wait gives up the lock, which the look-ups need to leave; with none
    // inside it returns at once.
    ~SilentDisk() {
        std::unique_lock held(gate_->lock);
        gate_->open = true;
        gate_->changed.notify_all();
        gate_->changed.wait(held, [&] { return gate_->inside == 0; });
    }

    // A look-up that answers `folder`, once the disk answers.
    std::function<std::optional<std::string>(const std::string&)> lookup(std::string folder) const {
        // The function holds the gate and the folder by copy and nothing of the SilentDisk itself,
        // so it may be called or finish after that object is gone. It ignores the path it is asked
        // about.
        return [gate = gate_, folder](const std::string&) -> std::optional<std::string> {
            std::unique_lock held(gate->lock);
            ++gate->inside;
            gate->changed.notify_all();
            // A look-up that begins once the gate is open passes straight through, as the
            // condition is tested before waiting.
            gate->changed.wait(held, [&] { return gate->open; });
            --gate->inside;
            // Wakes the destructor, which waits for the count to fall to 0.
            gate->changed.notify_all();
            return folder;
        };
    }
    // The look-ups waiting for it now.
    int waiting() const {
        const std::lock_guard held(gate_->lock);
        return gate_->inside;
    }

private:
    // The lock guards both open and inside. One condition variable serves two kinds of waiter,
    // look-ups waiting for open and the destructor waiting for inside to reach 0, so every change
    // wakes all of them and each tests its own condition again.
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool open = false;
        int inside = 0;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

}  // namespace

// The key press does not come back until the wait for the disk is given up, so what happens
// meanwhile can be seen only from the callback, which runs inside that press. Its findings are
// kept in locals and checked afterwards.
TEST_F(PathBox, CtrlOOnAFolderWhoseDiskDoesNotAnswerLeavesTheWindowAnsweringAndEscapeGivesItUp) {
    window->type(dir + "beta.txt");
    const SilentDisk disk;
    window->setFolderLookup("Edit1", disk.lookup(dir));
    // An answer is ready although no dialog is expected: if one opened after all, it would change
    // the text of Edit1 and the checks below would tell.
    window->answerFileDialogs("alpha.txt");
    // These start at values that fail the checks, so a callback that did not run cannot pass for
    // one that saw the right state.
    bool answered = false;
    bool busy = false;
    int waiting = 0;
    window->at(900, [&] {
        answered = true;  // the window's thread runs its events meanwhile
        busy = window->busyCursor();
        waiting = disk.waiting();
        window->press(Key::Escape);
    });
    window->press(Key::O, Ctrl);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(busy) << "the window shows that it waits";
    EXPECT_EQ(waiting, 1) << "for the disk";
    EXPECT_EQ(disk.waiting(), 1) << "and comes back while the disk still does not answer";
    EXPECT_TRUE(window->takeFileDialogs().empty()) << "Escape: no dialog is wanted";
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Edit1"), dir + "beta.txt");
    EXPECT_EQ(window->focused(), "Edit1");
    EXPECT_FALSE(window->busyCursor());
    EXPECT_TRUE(window->enabled("Edit1"));
}

TEST_F(PathBox, ALookUpThatDoesNotAnswerSoonOpensTheDialogAllTheSameWhereTheSystemChooses) {
    window->type(dir + "beta.txt");
    const SilentDisk disk;
    window->setFolderLookup("Edit1", disk.lookup(dir));
    // A whole path, unlike the bare name in the other tests: the look-up has given no folder, so a
    // name alone would depend on where the system opens the dialog.
    window->answerFileDialogs(dir + "alpha.txt");
    window->press(Key::O, Ctrl);
    EXPECT_EQ(disk.waiting(), 1) << "the disk has not answered";
    EXPECT_EQ(window->takeFileDialogs().size(), 1u);
    EXPECT_EQ(window->text("Edit1"), dir + "alpha.txt") << "a whole path chosen there is taken";
    EXPECT_EQ(window->focused(), "Edit2");
}

TEST_F(PathBox, TheExitButtonEndsTheProgramWhileTheDialogsDiskDoesNotAnswer) {
    // The threadsafe style starts the test program anew for the child instead of only forking,
    // which matters where threads may be running. The child therefore goes through SetUp itself
    // and has its own folder and window.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells how the child ended: 0 by the exit button, 3 if the key press came back
    // first, 4 if the program was still running at the later timer. The ends by _Exit run no
    // destructors, so the silent disk cannot hold them up.
    EXPECT_EXIT(
        {
            window->type(dir + "beta.txt");
            const SilentDisk disk;
            window->setFolderLookup("Edit1", disk.lookup(dir));
            window->at(900, [&] {
                // The text that the test matches: it proves that code 0 came after this callback
                // had begun, and not from an earlier end.
                std::fprintf(stderr, "ending by the exit button\n");
                window->click("Button2");
            });
            window->at(1800, [] { std::_Exit(4); });  // the program went on
            window->press(Key::O, Ctrl);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "ending by the exit button");
}

TEST_F(PathBox, CtrlOOpensTheOpenDialogAtTheBoxsFolderAndAFileChosenThereMovesTheFocusOn) {
    window->type(dir + "beta.txt");
    window->answerFileDialogs("alpha.txt");  // a name alone: the file in the folder the dialog shows
    window->press(Key::O, Ctrl);
    const std::vector<FileDialog> dialogs = window->takeFileDialogs();
    // Stops the test here if no dialog was recorded, as the lines below index into the list.
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(dialogs[0].filters.size(), 2u);
    // rfind with position 0 tests only whether the text begins so; what follows the name in a
    // filter is left open.
    EXPECT_EQ(dialogs[0].filters[0].rfind("Все файлы", 0), 0u) << dialogs[0].filters[0];
    EXPECT_EQ(dialogs[0].filters[1].rfind("Текстовые файлы", 0), 0u) << dialogs[0].filters[1];
    EXPECT_EQ(window->text("Edit1"), dir + "alpha.txt");
    EXPECT_EQ(window->text("Edit2"), dir + "alpha.txt") << "mirrored, as typing is";
    EXPECT_EQ(window->focused(), "Edit2") << "on, as Enter goes";
    EXPECT_EQ(window->selectedText("Edit2"), dir + "alpha.txt");

    window->answerFileDialogs("beta.txt");
    window->press(Key::O, Ctrl);
    EXPECT_EQ(window->takeFileDialogs().size(), 1u);
    // The mirror goes one way: a file chosen for Edit2 leaves Edit1 as it was.
    EXPECT_EQ(window->text("Edit2"), dir + "beta.txt");
    EXPECT_EQ(window->text("Edit1"), dir + "alpha.txt");
    EXPECT_EQ(window->focused(), "Button1");
    // Button1 has the focus, so Enter presses it and compares the two chosen files, whose one line
    // each then stands in the panes.
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_EQ(window->lines("Memo1"), Lines{"a"});
    EXPECT_EQ(window->lines("Memo2"), Lines{"b"});
    EXPECT_TRUE(window->takeErrorBoxes().empty());
}

TEST_F(PathBox, TheContextMenuOffersTheDialogFirstAndCancelChangesNothing) {
    // No value stands for a dialog that the user cancels.
    window->answerFileDialogs(std::nullopt);
    const std::vector<std::string> items = window->pickFromContextMenu("Edit1", 0);
    ASSERT_FALSE(items.empty());
    // Where the item has no tab, find gives npos and substr keeps the whole text, so the check
    // holds with and without a key shown.
    EXPECT_EQ(items[0].substr(0, items[0].find('\t')), "Обзор...") << "before the key, where the menu shows one";
    EXPECT_GT(items.size(), 1u) << "the rest of the menu as the system gives it";
    EXPECT_EQ(window->takeFileDialogs().size(), 1u);
    EXPECT_EQ(window->text("Edit1"), kInitialPath);
    EXPECT_EQ(window->text("Edit2"), kInitialPath);
    EXPECT_EQ(window->lines("Memo3"), kInitialReport) << "no change at all";
    EXPECT_EQ(window->focused(), "Edit1");

    window->type(dir);
    window->answerFileDialogs("beta.txt");
    EXPECT_EQ(window->pickFromContextMenu("Edit1", 0).front().rfind("Обзор...", 0), 0u);
    EXPECT_EQ(window->text("Edit1"), dir + "beta.txt");
    EXPECT_EQ(window->focused(), "Edit2");
}
