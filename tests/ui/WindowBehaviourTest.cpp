// The main window's behaviour, driven as a user drives it: keys, clicks,
// and what the controls show afterwards. Runs on every backend.

#include <gtest/gtest.h>

#include "WindowDriver.h"
#include "WindowTexts.h"
#include "support/TempDir.h"

namespace {

// Tests that start a fresh window each, send it keys and clicks through a WindowDriver, and read
// back text, focus, selection, paint counts or pixels. Nearly every step builds on the focus and
// selection left by the one before, so the order of the calls within a test matters. Files to
// compare are written into the fixture's folder and their paths typed into the boxes. A run shows
// its outcome in the panes, the labels and the report, while error boxes gather in the driver
// until takeErrorBoxes collects them.
class WindowBehaviour : public ::testing::Test {
protected:
    void SetUp() override { window = startWindow(); }

    // Types a path into the focused box over whatever is selected there.
    void enterPaths(const std::string& first, const std::string& second) {
        // The caller must have Edit1 focused with its whole text selected, or the path is inserted
        // into the old text. Enter then moves to Edit2, which selects all on arrival, so the
        // second path replaces what the mirror put there. The last Enter only brings the focus to
        // Button1; starting the run is left to the caller.
        window->type(first);
        window->press(Key::Enter);
        window->type(second);
        window->press(Key::Enter);
    }

    // Null until SetUp has run. Members are destroyed in reverse order, so the folder goes before
    // the window does.
    std::unique_ptr<WindowDriver> window;
    TempDir folder;
};

}  // namespace

TEST_F(WindowBehaviour, StartsWithTheFirstPathSelectedAndThePrompt) {
    EXPECT_EQ(window->focused(), "Edit1");
    EXPECT_EQ(window->selectedText("Edit1"), kInitialPath);
    EXPECT_EQ(window->text("Edit2"), kInitialPath);
    EXPECT_EQ(window->text("Label7"), kPrompt);
    EXPECT_EQ(window->text("Label6"), "");
    EXPECT_EQ(window->lines("Memo3"), kInitialReport) << "no change event runs while the window is built";
    EXPECT_TRUE(window->lines("Memo1").empty());
    EXPECT_TRUE(window->checked("FL"));
}

TEST_F(WindowBehaviour, TypingOverTheFirstPathMirrorsItIntoTheSecond) {
    window->type("/tmp/a");
    EXPECT_EQ(window->text("Edit1"), "/tmp/a");
    EXPECT_EQ(window->text("Edit2"), "/tmp/a");
    EXPECT_TRUE(window->lines("Memo3").empty()) << "the first change removes the initial lines";
    // The caret stands behind the typed text, so Backspace takes the last character, and a
    // deletion has to be mirrored just as typing is.
    window->press(Key::Backspace);
    EXPECT_EQ(window->text("Edit2"), "/tmp/");
}

TEST_F(WindowBehaviour, CtrlASelectsTheWholePathToTypeOver) {
    window->type("/tmp/a");
    // Home puts the caret in front of the text, so the selection that follows can only come from
    // Ctrl+A.
    window->press(Key::Home);
    window->press(Key::A, Ctrl);
    EXPECT_EQ(window->selectedText("Edit1"), "/tmp/a");
    EXPECT_EQ(window->text("Edit1"), "/tmp/a") << "selecting changes no text";
    window->type("/b");
    EXPECT_EQ(window->text("Edit1"), "/b");
    EXPECT_EQ(window->text("Edit2"), "/b");
    window->press(Key::Enter);
    // Enter has already selected all of Edit2; End drops that selection, or the check below would
    // pass without Ctrl+A doing anything.
    window->press(Key::End);
    window->press(Key::A, Ctrl);
    EXPECT_EQ(window->selectedText("Edit2"), "/b");
}

TEST_F(WindowBehaviour, EnterWalksFromPathToPathToTheButtonAndRuns) {
    const std::string first = folder.write("first.txt", "a\r\nb\r\n");
    const std::string second = folder.write("second.txt", "a\r\nc\r\n");
    window->type(first);
    window->press(Key::Enter);
    EXPECT_EQ(window->focused(), "Edit2");
    EXPECT_EQ(window->selectedText("Edit2"), first) << "the second box selects all on arrival";
    EXPECT_EQ(window->text("Edit1"), first) << "Enter does not change the box";
    window->type(second);
    // The mirror works one way: typing in the second box leaves the first as it was.
    EXPECT_EQ(window->text("Edit1"), first);
    window->press(Key::Enter);
    EXPECT_EQ(window->focused(), "Button1");
    EXPECT_EQ(window->text("Label7"), kPrompt) << "the run waits for Enter on the button";
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Label7"), "ВСЁ!!!");
    EXPECT_EQ(window->text("Label6"), "2");
    EXPECT_EQ(window->lines("Memo1"), Lines{"b"});
    EXPECT_EQ(window->lines("Memo2"), Lines{"c"});
    EXPECT_EQ(window->lines("Memo3"), (Lines{"2,", summary(1)}));
    EXPECT_TRUE(window->takeErrorBoxes().empty());
}

TEST_F(WindowBehaviour, OnlyPlainEnterAndSpacePressTheButton) {
    const std::string file = folder.write("same.txt", "x\r\n");
    enterPaths(file, file);
    ASSERT_EQ(window->focused(), "Button1");
    // The status label tells whether a run took place: had one of the three key presses started
    // it, the prompt would be gone.
    for (const unsigned held : {Shift, Ctrl, Alt}) {
        SCOPED_TRACE(held);
        window->press(Key::Enter, held);
        EXPECT_EQ(window->text("Label7"), kPrompt);
    }
    // Still pressed with the focus on the button, since nothing since enterPaths has moved it. A
    // file compared with itself gives the message for no differences in place of a pair.
    window->press(Key::Space);
    EXPECT_EQ(window->text("Label7"), "ВСЁ!!!");
    EXPECT_EQ(window->lines("Memo1"), Lines{"НЕТ расхождений!!!"});
}

TEST_F(WindowBehaviour, TabWalksTheDesignedOrderBothWays) {
    // The focus starts on Edit1, so the list begins with the control after it and ends with Edit1
    // itself, closing the circle.
    const Lines order = {"Edit2", "Memo1", "Memo2", "Memo3", "FL", "Button2", "Button1", "Edit1"};
    for (const auto& next : order) {
        window->press(Key::Tab);
        EXPECT_EQ(window->focused(), next);
    }
    // Edit1, the last entry, has the focus already, so the way back starts one before it, at
    // Button1, and ends at Edit2. One more Shift+Tab then closes the circle backwards.
    for (auto previous = order.rbegin() + 1; previous != order.rend(); ++previous) {
        window->press(Key::Tab, Shift);
        EXPECT_EQ(window->focused(), *previous);
    }
    window->press(Key::Tab, Shift);
    EXPECT_EQ(window->focused(), "Edit1");
}

TEST_F(WindowBehaviour, MirroringFollowsTheCheckBoxAtTheNextChange) {
    window->type("one");
    window->click("Edit2");
    EXPECT_EQ(window->selectedText("Edit2"), "") << "a click selects nothing";
    window->click("FL");
    EXPECT_FALSE(window->checked("FL"));
    EXPECT_EQ(window->text("Edit2"), "one") << "clearing the box changes nothing at once";
    window->click("Edit1");
    window->press(Key::End);
    window->type("two");
    EXPECT_EQ(window->text("Edit1"), "onetwo");
    EXPECT_EQ(window->text("Edit2"), "one");
    window->click("FL");
    EXPECT_EQ(window->text("Edit2"), "one") << "checking it changes nothing at once either";
    window->click("Edit1");
    window->press(Key::End);
    window->type("!");
    // The mirror copies the whole text rather than the key typed: "one" becomes "onetwo!",
    // including the "two" that was typed while the box was cleared.
    EXPECT_EQ(window->text("Edit2"), "onetwo!");
}

TEST_F(WindowBehaviour, MirroringReplacesWhateverTheSecondBoxHeld) {
    window->type("ab");
    window->press(Key::Enter);
    window->type("typed in the second");
    window->click("Edit1");
    window->press(Key::End);
    window->type("c");
    EXPECT_EQ(window->text("Edit2"), "abc");
    window->press(Key::Home);
    // Each round goes to the end and deletes one character, three rounds for "abc". Without End
    // the first Backspace would act at the start of the text, where Home left the caret, and
    // delete nothing.
    for (int i = 0; i < 3; ++i) window->press(Key::End), window->press(Key::Backspace);
    EXPECT_EQ(window->text("Edit1"), "");
    EXPECT_EQ(window->text("Edit2"), "") << "emptying the first box empties the second";
}

TEST_F(WindowBehaviour, AnyPathChangeAfterARunBringsBackThePrompt) {
    const std::string first = folder.write("first.txt", "a\r\n");
    const std::string second = folder.write("second.txt", "b\r\n");
    for (const char* box : {"Edit1", "Edit2"}) {
        SCOPED_TRACE(box);
        // The second round finds the paths of the first still in the boxes. End and then
        // Shift+Home select the whole first path, which enterPaths needs in order to type over it.
        window->click("Edit1");
        window->press(Key::End);
        window->press(Key::Home, Shift);
        enterPaths(first, second);
        window->press(Key::Enter);
        ASSERT_EQ(window->text("Label7"), "ВСЁ!!!");
        window->click(box);
        window->press(Key::End);
        window->type("x");
        EXPECT_EQ(window->text("Label7"), kPrompt);
        EXPECT_EQ(window->text("Label6"), "");
        EXPECT_TRUE(window->lines("Memo1").empty());
        EXPECT_TRUE(window->lines("Memo2").empty());
        EXPECT_TRUE(window->lines("Memo3").empty());
    }
}

TEST_F(WindowBehaviour, SecondRunAddsASecondPairOfReportLinesBelowWhatWasTyped) {
    const std::string first = folder.write("first.txt", "a\r\nb\r\nc\r\n");
    const std::string second = folder.write("second.txt", "a\r\n");
    enterPaths(first, second);
    window->click("Memo3");
    // Typing the paths has already emptied the report, so "notes" becomes its first line.
    window->type("notes");
    window->click("Button1");
    // The second run fills the panes afresh, so they hold two pairs and not four, but it adds its
    // lines to the end of the report.
    window->click("Button1");
    EXPECT_EQ(window->lines("Memo1"), (Lines{"b", "c"}));
    EXPECT_EQ(window->lines("Memo2"), (Lines{"", ""}));
    EXPECT_EQ(window->text("Label6"), "3");
    EXPECT_EQ(window->lines("Memo3"), (Lines{"notes", "2,3,", summary(2), "2,3,", summary(2)}));
}

TEST_F(WindowBehaviour, FailedRunShowsTheErrorBoxAndLeavesTheResultsOfTheLastRun) {
    const std::string first = folder.write("first.txt", "a\r\n");
    const std::string second = folder.write("second.txt", "b\r\n");
    enterPaths(first, second);
    window->press(Key::Enter);
    ASSERT_EQ(window->text("Label6"), "1");
    const Lines report = window->lines("Memo3");

    folder.write("second.txt", "");
    // The file goes while its path stays in the box. No path changes, so whatever is cleared below
    // was cleared by the run and not by the mirror's change handling.
    std::filesystem::remove(second);
    window->press(Key::Enter);
    // This reaches the button only if the focus came back to it after the first error box;
    // otherwise one box would be found instead of two.
    window->press(Key::Enter);
    const auto boxes = window->takeErrorBoxes();
    ASSERT_EQ(boxes.size(), 2u) << "two failed runs, two boxes";
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Ровнемер");
        EXPECT_EQ(box.text, "File not found.");
        EXPECT_TRUE(box.stopIcon);
    }
    EXPECT_TRUE(window->lines("Memo1").empty()) << "the run cleared the panes before it failed";
    EXPECT_TRUE(window->lines("Memo2").empty());
    EXPECT_EQ(window->text("Label6"), "1");
    EXPECT_EQ(window->text("Label7"), "ВСЁ!!!");
    EXPECT_EQ(window->lines("Memo3"), report);
    EXPECT_EQ(window->focused(), "Button1") << "the focus is back where it was";
}

TEST_F(WindowBehaviour, BadPathsEndInAnErrorBoxAndTheProgramGoesOn) {
    const std::string file = folder.write("file.txt", "line\r\n");
    // On Windows the separator is a wide character; this makes a one-character narrow string of it
    // that can be joined to the paths.
    const std::string sep(1, std::filesystem::path::preferred_separator);
    struct Case {
        const char* name;
        std::string first, second;
        const char* message;  // empty: no error
    };
    const Case cases[] = {
        {"the initial paths", kInitialPath, kInitialPath, ""},
        {"a missing file", folder.path("missing.txt"), file, "File not found."},
        {"a missing folder", folder.path("missing") + sep + "file.txt", file, "Invalid filename."},
        {"a folder", folder.makeFolder("folder"), file, "File access denied."},
        {"a missing second file", file, folder.path("missing.txt"), "File not found."},
        {"the same path twice", file, file, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->click("Edit1");
        window->press(Key::End);
        window->press(Key::Home, Shift);
        // The initial paths are tested as the window opened with them, so this case must stay
        // first in the table: any later one would find the boxes typed over.
        if (std::string(c.name) != "the initial paths") enterPaths(c.first, c.second);
        window->click("Button1");
        // Taking the boxes in every round empties the driver's list, so each count covers one case
        // only.
        const auto boxes = window->takeErrorBoxes();
        if (*c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(window->text("Label7"), kPrompt);
        } else if (std::string(c.name) == "the initial paths") {
            // This case has an empty message in the table and yet expects a box, which is why it
            // is told apart by its name; only the number of boxes is checked.
            EXPECT_EQ(boxes.size(), 1u) << "C:\\ is refused on every system";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(window->lines("Memo1"), Lines{"НЕТ расхождений!!!"});
        }
    }
}

// A path under a folder that is not there, which no suggestions come up for:
// their list, over the panes, has them repainted where it was.
TEST_F(WindowBehaviour, KeysTypedIntoAClearWindowRepaintNoResultPlace) {
    window->type("Z");  // clears what the window opened with
    const std::vector<std::string> places = {"Memo1", "Memo2", "Memo3", "Label6", "Label7"};
    std::vector<std::size_t> before;
    // Counted after "Z" has done its clearing, so that repaint is not held against the keys that
    // follow.
    for (const auto& place : places) before.push_back(window->paints(place));
    // Sent key by key, so every character is a path change of its own, and the Backspace one more.
    // A handler that cleared the places again each time would raise the paint counts.
    window->type("no-such-folder/first.txt");
    window->press(Key::Backspace);
    EXPECT_EQ(window->text("Edit2"), "Zno-such-folder/first.tx") << "the mirror is on";
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(window->paints(places[i]), before[i]) << places[i] << " was already clear";
    EXPECT_EQ(window->text("Label7"), kPrompt);
}

// The labels take the room of their text, at their designed left and top;
// the status label is fuchsia behind exactly its text, also when the text
// changes, and the line count as wide as a blank when it is empty.
TEST_F(WindowBehaviour, LabelsFitTheirTextAndTheStatusIsFuchsiaBehindExactlyIt) {
    const std::string file = folder.write("file.txt", "x\r\n");
    constexpr std::uint32_t kFuchsia = 0xFF00FF;
    // How many columns show fuchsia in the status label's rows; none does
    // above or below it, and its corners do.
    const auto fuchsiaWidth = [&] {
        // Picture and place are taken anew on each call, so the same check serves before and after
        // the text changes.
        const Picture shot = window->picture();
        const Place status = window->shownPlace("Label7");
        int width = 0;
        // The scan crosses the whole window, so fuchsia to the left or right of the label would
        // make the width too large.
        for (int x = 0; x < shot.width; ++x) {
            bool shows = false;
            // One fuchsia pixel is enough for a column to count, so letters drawn over the
            // background do not reduce the width.
            for (int y = status.top; y < status.top + status.height; ++y) shows = shows || shot.at(x, y) == kFuchsia;
            if (shows) ++width;
        }
        // Runs from one pixel left of the label to one pixel right of it, so spill at the corners
        // is caught too.
        for (int x = status.left - 1; x <= status.left + status.width; ++x) {
            EXPECT_NE(shot.at(x, status.top - 1), kFuchsia) << "above, at " << x;
            EXPECT_NE(shot.at(x, status.top + status.height), kFuchsia) << "below, at " << x;
        }
        EXPECT_EQ(shot.at(status.left, status.top), kFuchsia);
        EXPECT_EQ(shot.at(status.left + status.width - 1, status.top + status.height - 1), kFuchsia);
        return width;
    };
    const Place prompt = window->shownPlace("Label7");
    EXPECT_EQ(fuchsiaWidth(), prompt.width);
    EXPECT_EQ(prompt.width, window->textExtent("Label7", kPrompt).width);
    EXPECT_EQ(prompt.left, 384);
    EXPECT_EQ(prompt.top, 512);

    enterPaths(file, file);
    window->press(Key::Enter);
    ASSERT_EQ(window->text("Label7"), kDone);
    const Place done = window->shownPlace("Label7");
    EXPECT_EQ(fuchsiaWidth(), done.width);
    EXPECT_LT(done.width, prompt.width / 3) << "the fuchsia box shrinks with its text";
    EXPECT_EQ(done.left, 384);

    const Place count = window->shownPlace("Label6");
    // The compared file has one line, so the count label shows "1".
    EXPECT_EQ(count.width, window->textExtent("Label6", "1").width);
    EXPECT_EQ(count.height, window->textExtent("Label6", "1").height);
    window->click("Edit1");
    window->press(Key::End);
    // Any path change clears the count, which gives the empty label measured next.
    window->type("x");
    ASSERT_EQ(window->text("Label6"), "");
    EXPECT_EQ(window->shownPlace("Label6").width, window->textExtent("Label6", " ").width)
        << "an empty label is as wide as a blank";
}
