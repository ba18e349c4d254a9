// Drops through the system's drag and drop, as Explorer makes them: the
// files land in the boxes, what is refused while dragged is refused when
// dropped too, and the answer is never a move.

#include <gtest/gtest.h>

#include "Win32DragAndDrop.h"
#include "Win32TestSupport.h"
#include "support/TempDir.h"
#include "ui/Shell.h"

namespace {

class Win32Drops : public ::testing::Test {
protected:
    void SetUp() override {
        form.peer().show(toolkit::ShowCommand::Normal);
        ASSERT_TRUE(waitUntilActive(windowOf(form)));
    }

    // In screen coordinates, as the drag needs them to place the mouse.
    POINT middleOf(std::string_view control) const {
        RECT place{};
        GetWindowRect(windowOf(form, control), &place);
        return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    }

    TempDir folder;
    // Has to stand above the form, which is started from it, and is destroyed before the folder.
    std::unique_ptr<toolkit::TApplication> application = startApplication();
    TForm1& form = startUp(*application);
};

}  // namespace

TEST_F(Win32Drops, FilesDroppedThroughTheSystemLandAsACopy) {
    const std::string first = folder.write("первый.txt", "a\r\n");
    const std::string second = folder.write("второй.txt", "b\r\n");
    // Two files fill both boxes in their order, even though they are dropped on a pane.
    EXPECT_EQ(dragWithTheSystem({.files = {first, second}}, middleOf("Memo2"), true), DWORD{DROPEFFECT_COPY});
    settle();
    EXPECT_EQ(form.Edit1.text(), first);
    EXPECT_EQ(form.Edit2.text(), second);
    EXPECT_TRUE(form.Button1.focused());

    // A single file goes to the box under the mouse, replacing the path from the drop before.
    EXPECT_EQ(dragWithTheSystem({.files = {first}}, middleOf("Edit2"), true), DWORD{DROPEFFECT_COPY});
    settle();
    EXPECT_EQ(form.Edit2.text(), first);
}

TEST_F(Win32Drops, WhatIsRefusedWhileDraggedIsNotTakenWhenDropped) {
    const std::string file = folder.write("a.txt", "");
    // Three refusals: a path given as mere text, a folder, and more files than there are boxes.
    for (const Dragged& what : {Dragged{.text = file}, Dragged{.files = {folder.makeFolder("folder")}},
                                Dragged{.files = {file, file, file}}}) {
        EXPECT_EQ(dragWithTheSystem(what, middleOf("Edit1"), true), DWORD{DROPEFFECT_NONE});
        settle();
        // The text the box starts with, so nothing was taken, although the button was let go over
        // it.
        EXPECT_EQ(form.Edit1.text(), "C:\\");
    }
}
