// What only the Linux program's path boxes do: names that are no UTF-8 keep
// their bytes from the list to the run, and the context menu is Qt's line
// edit menu with "Обзор..." first.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>

#include <memory>

#include "support/TempDir.h"
#include "ui/WindowDriver.h"
#include "ui/WindowTexts.h"

TEST(QtPathBox, NamesThatAreNoUtf8KeepTheirBytesFromTheListToTheRun) {
    TempDir folder;
    // Later expectations append names straight to `dir`, so it has to end with a slash.
    const std::string dir = folder.path("");
    const std::string subfolder = "\xCF\xE0\xEF";  // "Пап" in Windows-1251
    folder.makeFolder(subfolder);
    folder.write(subfolder + "/x.txt", "a\r\n");
    folder.write("\xCF\xF0.txt", "");
    auto window = startWindow();
    window->type(dir);
    ASSERT_EQ(window->suggestionsOnceShown("Edit1"), (std::vector<std::string>{subfolder + "/", "\xCF\xF0.txt"}))
        << "and the list shows them as the panes show such bytes";
    // Down and Enter take the first suggestion, the folder; its slash stays in the box and the
    // list goes on with the folder's contents.
    window->press(Key::Down);
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Edit1"), dir + subfolder + "/");
    EXPECT_EQ(window->suggestionsOnceShown("Edit1"), std::vector<std::string>{"x.txt"});
    window->type("x");
    EXPECT_EQ(window->text("Edit1"), dir + subfolder + "/x") << "typing on keeps the folder's bytes";
    EXPECT_EQ(window->suggestionsOnceShown("Edit1"), std::vector<std::string>{"x.txt"});
    window->press(Key::Down);
    window->press(Key::Enter);
    EXPECT_EQ(window->text("Edit2"), dir + subfolder + "/x.txt") << "mirrored byte for byte";
    // By the end of these presses the comparison must have run; both boxes name the same file,
    // hence no differences.
    window->press(Key::Enter);
    window->press(Key::Enter);
    window->press(Key::Enter);
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_EQ(window->lines("Memo1"), std::vector<std::string>{"НЕТ расхождений!!!"});
}

TEST(QtPathBox, TheContextMenuIsQtsLineEditMenuWithTheOpenDialogFirst) {
    auto window = startWindow();
    // The expected items are gathered from a plain QLineEdit at run time, so the test does not
    // depend on the wording or number of Qt's own items.
    std::vector<std::string> qtsOwn = {"Обзор..."};
    {
        QLineEdit plain;
        // The caller owns this menu; declared after `plain`, it is destroyed before it.
        const std::unique_ptr<QMenu> menu(plain.createStandardContextMenu());
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) qtsOwn.push_back(action->text().toStdString());
    }
    // Moves the cursor to the end with nothing selected, so that a selection seen later can only
    // come from the menu.
    window->press(Key::End);
    // The index counts from 0 without separators, so size() - 1 picks the last item.
    EXPECT_EQ(window->pickFromContextMenu("Edit1", qtsOwn.size() - 1), qtsOwn);
    EXPECT_EQ(window->selectedText("Edit1"), kInitialPath) << "Select All, the last item, was picked";
    EXPECT_TRUE(window->takeFileDialogs().empty());
}
