// Files handed to the window as people hand them over: on the command line
// it was started with, dragged from other programs, and pasted. Runs on
// every backend.

#include <gtest/gtest.h>

#include "WindowDriver.h"
#include "WindowTexts.h"
#include "support/TempDir.h"

namespace {

// Holds the two files that the tests below hand over. GoogleTest builds a new fixture for each
// test, so every test gets its own folder and freshly written files.
class HandOver : public ::testing::Test {
protected:
    // Must stay declared before the two paths: members are initialised in declaration order, and
    // both initialisers write into this folder.
    TempDir folder;
    // Names that a file URI must escape, and letters beyond ASCII.
    const std::string first = folder.write("Первый #1 100%.txt", "a\r\nb\r\n");
    // Differs from `first` in its second line only, so comparing the two leaves "b" in Memo1, "c"
    // in Memo2 and "2," as the first line of the report.
    const std::string second = folder.write("второй файл.txt", "a\r\nc\r\n");
};

// Starts with a window that was given no paths, for tests that drag onto it. The window belongs to
// the derived class, so it is destroyed before the folder whose files it names.
class Drops : public HandOver {
protected:
    void SetUp() override { window = startWindow(); }
    std::unique_ptr<WindowDriver> window;
};

}  // namespace

TEST_F(HandOver, OneStartPathIsTypedIntoTheFirstBoxAndTheSecondBoxIsNext) {
    // The second round hands over the very path the box starts with, so clearing the report cannot
    // depend on the text being different.
    for (const std::string& path : {first, kInitialPath}) {
        SCOPED_TRACE(path);
        auto window = startWindow({path});
        EXPECT_EQ(window->text("Edit1"), path);
        EXPECT_EQ(window->text("Edit2"), path) << "mirrored, as typing does";
        EXPECT_TRUE(window->lines("Memo3").empty()) << "a change, even to the text the box held";
        EXPECT_EQ(window->text("Label7"), kPrompt);
        EXPECT_EQ(window->focused(), "Edit2");
        EXPECT_EQ(window->selectedText("Edit2"), path);
        EXPECT_TRUE(window->takeErrorBoxes().empty());
    }
}

TEST_F(HandOver, TwoStartPathsAreComparedAtOnce) {
    auto window = startWindow({first, second});
    EXPECT_EQ(window->text("Edit1"), first);
    EXPECT_EQ(window->text("Edit2"), second) << "set after the first, so the mirror does not overwrite it";
    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_EQ(window->text("Label6"), "2");
    EXPECT_EQ(window->lines("Memo1"), Lines{"b"});
    EXPECT_EQ(window->lines("Memo2"), Lines{"c"});
    EXPECT_EQ(window->lines("Memo3"), (Lines{"2,", summary(1)})) << "one run, not two";
    EXPECT_EQ(window->focused(), "Button1");
    EXPECT_TRUE(window->takeErrorBoxes().empty());
}

TEST_F(HandOver, StartPathsThatCannotBeReadEndInTheErrorBoxAndTheWindowGoesOn) {
    auto window = startWindow({folder.path("missing.txt"), second});
    // Taking the boxes also empties the driver's list, so the check at the end of the test counts
    // only boxes shown after this point.
    const auto boxes = window->takeErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Ровнемер");
    EXPECT_EQ(boxes[0].text, "File not found.");
    EXPECT_EQ(window->text("Label7"), kPrompt);
    EXPECT_EQ(window->focused(), "Button1");
    // The drop leaves the focus in Edit2; the first Enter moves it on to Button1 and the second
    // presses the button.
    window->drop({.files = {first}}, "Edit1");
    window->press(Key::Enter);
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Label7"), kDone) << "the window takes input as usual";
    EXPECT_TRUE(window->takeErrorBoxes().empty());
}

TEST_F(HandOver, PathsPastedWithALineEndOrBlanksAfterThemOpenTheFilesTheyName) {
    auto window = startWindow();
    window->putOnClipboard(first + "\r\n");  // as many tools copy a path, with the end of its line
    // Edit1 has the focus and its text is selected at the start, so the paste replaces the initial
    // path instead of adding to it. Enter then moves to Edit2, whose mirrored text is selected in
    // the same way.
    window->press(Key::V, Ctrl);
    window->press(Key::Enter);
    window->putOnClipboard("\"" + second + "\" \n");  // copied as a path, in quotes, and more
    window->press(Key::V, Ctrl);
    window->press(Key::Enter);
    window->press(Key::Enter);
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_EQ(window->lines("Memo1"), Lines{"b"});
    EXPECT_EQ(window->lines("Memo2"), Lines{"c"});
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the path and allows for whatever the box kept after it.
    EXPECT_EQ(window->text("Edit1").rfind(first, 0), 0u) << "the box keeps what was pasted";
}

TEST_F(Drops, OneFileGoesIntoTheBoxItIsDroppedOnAsIfTyped) {
    window->drop({.files = {first}}, "Edit1");
    EXPECT_EQ(window->text("Edit1"), first);
    EXPECT_EQ(window->text("Edit2"), first) << "mirrored";
    EXPECT_TRUE(window->lines("Memo3").empty());
    EXPECT_EQ(window->focused(), "Edit2");
    EXPECT_EQ(window->selectedText("Edit2"), first);

    window->drop({.files = {second}}, "Edit2");
    EXPECT_EQ(window->text("Edit1"), first);
    EXPECT_EQ(window->text("Edit2"), second);
    EXPECT_EQ(window->focused(), "Button1");

    window->click("FL");
    // Edit2 holds `second` already, so this drop cannot show whether the mirror is off. It makes
    // both boxes equal, so that after the next drop a working mirror would put `first` into Edit2.
    window->drop({.files = {second}}, "Edit1");
    EXPECT_EQ(window->text("Edit1"), second);
    EXPECT_EQ(window->text("Edit2"), second);
    window->drop({.files = {first}}, "Edit1");
    EXPECT_EQ(window->text("Edit2"), second) << "not mirrored with the check box cleared";
    EXPECT_EQ(window->text("Label7"), kPrompt) << "a drop never starts a run";
}

TEST_F(Drops, OneFileDroppedAnywhereElseGoesIntoTheFirstBox) {
    for (const char* onto : {"Memo1", "Memo3", "Button1", "Label7", "FL", ""}) {
        SCOPED_TRACE(onto);
        // A new file for each target, such as "dropped on Memo1.txt": a path left by the round
        // before cannot satisfy the check.
        const std::string file = folder.write(std::string("dropped on ") + onto + ".txt", "x\r\n");
        // Takes the focus away from Edit2, where the previous round left it, so the focus check
        // below proves that this drop moved it.
        window->click("Memo3");
        window->drop({.files = {file}}, onto);
        EXPECT_EQ(window->text("Edit1"), file);
        EXPECT_EQ(window->focused(), "Edit2");
    }
}

TEST_F(Drops, TwoFilesFillBothBoxesAndTheRunWaitsForTheButton) {
    for (const char* onto : {"Edit2", "Memo2", ""}) {
        SCOPED_TRACE(onto);
        // The order of the files decides which box each goes into, not the target: even on Edit2,
        // `first` lands in Edit1. From the second round on, the boxes hold these same paths and a
        // finished run, which the drop must still reset.
        window->drop({.files = {first, second}}, onto);
        EXPECT_EQ(window->text("Edit1"), first);
        EXPECT_EQ(window->text("Edit2"), second);
        EXPECT_EQ(window->focused(), "Button1");
        EXPECT_EQ(window->text("Label7"), kPrompt) << "a drop changes paths, even to the same ones";
        window->press(Key::Enter);
        EXPECT_EQ(window->text("Label7"), kDone);
        EXPECT_EQ(window->lines("Memo1"), Lines{"b"});
    }
}

TEST_F(Drops, WhatCannotBeComparedIsRefusedWhileDraggedAndWhenDropped) {
    const std::string third = folder.write("third.txt", "");
    const std::string subfolder = folder.makeFolder("a folder");
    struct Case {
        const char* name;
        Dragged what;
        // What the window must answer while the files hover: true only for one or two files with
        // no folder among them.
        bool taken;
    };
    const Case cases[] = {
        {"one file", {.files = {first}}, true},
        {"two files", {.files = {first, second}}, true},
        {"three files", {.files = {first, second, third}}, false},
        {"a folder", {.files = {subfolder}}, false},
        {"a file and a folder", {.files = {first, subfolder}}, false},
        {"a remote file", {.remoteUrls = {"https://example.org/a.txt"}}, false},
        {"text", {.text = "a.txt"}, false},
    };
    for (const auto& c : cases) {
        for (const char* onto : {"Edit1", "Edit2", "Memo1", ""}) {
            SCOPED_TRACE(std::string(c.name) + " onto " + onto);
            // Dragging only asks for the answer. The accepted cases come first in the table, and
            // the initial path found further down shows that hovering put nothing into Edit1.
            EXPECT_EQ(window->drag(c.what, onto), c.taken);
        }
        // Only the three refused cases made of local files or folders go on to a real drop.
        if (c.taken || !c.what.remoteUrls.empty() || !c.what.text.empty()) continue;
        SCOPED_TRACE(std::string(c.name) + " dropped all the same");
        window->drop(c.what, "Edit1");
        EXPECT_EQ(window->text("Edit1"), kInitialPath);
        EXPECT_EQ(window->lines("Memo3"), kInitialReport) << "nothing changed";
    }
    EXPECT_EQ(window->focused(), "Edit1");
}
