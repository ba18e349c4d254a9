// What only the Linux program's path boxes do: names that are no UTF-8 keep
// their bytes from the list to the run, the context menu is Qt's line edit
// menu with "Обзор..." and its key first, and Qt's own texts, there and in
// the Open dialog, are Russian, as the window's are. The dialog leaves no
// settings file behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "support/TempDir.h"
#include "ui/WindowDriver.h"
#include "ui/WindowTexts.h"
#include "ui/qt/QtTestSupport.h"

namespace {

// A text in Russian, as far as letters tell: none of it Latin. What
// follows a tab is a key's name ("Ctrl+O"), which stays Latin.
bool russian(const std::string& text) {
    const std::string words = text.substr(0, text.find('\t'));
    return std::none_of(words.begin(), words.end(),
                        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// A file's bytes, or that there is none.
std::string contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(none)";
    return file.readAll().toStdString();
}

}  // namespace

TEST(QtPathBox, NamesThatAreNoUtf8KeepTheirBytesFromTheListToTheRun) {
    TempDir folder;
    const std::string dir = folder.path("");
    const std::string subfolder = "\xCF\xE0\xEF";  // "Пап" in Windows-1251
    folder.makeFolder(subfolder);
    folder.write(subfolder + "/x.txt", "a\r\n");
    folder.write("\xCF\xF0.txt", "");
    auto window = startWindow();
    window->type(dir);
    ASSERT_EQ(window->suggestionsOnceShown("Edit1"), (std::vector<std::string>{subfolder + "/", "\xCF\xF0.txt"}))
        << "and the list shows them as the panes show such bytes";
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
    window->press(Key::Enter);
    window->press(Key::Enter);
    window->press(Key::Enter);
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Label7"), kDone);
    EXPECT_EQ(window->lines("Memo1"), std::vector<std::string>{"НЕТ расхождений!!!"});
}

TEST(QtPathBox, TheContextMenuIsQtsLineEditMenuInRussianWithTheOpenDialogAndItsKeyFirst) {
    auto window = startWindow();
    std::vector<std::string> qtsOwn = {"Обзор...\tCtrl+O"};
    {
        QLineEdit plain;
        const std::unique_ptr<QMenu> menu(plain.createStandardContextMenu());
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) qtsOwn.push_back(shownText(*action));
    }
    window->press(Key::End);
    const std::vector<std::string> items = window->pickFromContextMenu("Edit1", qtsOwn.size() - 1);
    EXPECT_EQ(items, qtsOwn);
    for (const std::string& item : items) EXPECT_TRUE(russian(item)) << item;
    EXPECT_EQ(window->selectedText("Edit1"), kInitialPath) << "Select All, the last item, was picked";
    EXPECT_TRUE(window->takeFileDialogs().empty());
}

TEST(QtPathBox, TheOpenDialogIsRussianAndKeepsNoSettings) {
    // Where Qt keeps the dialog's settings; ctest's home is checked for
    // anything else the test leaves (scripts/check-leftovers).
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const QString settings =
        (configHome ? QString::fromUtf8(configHome) : QDir::homePath() + "/.config") + "/QtProject.conf";
    const std::string before = contentOf(settings);
    TempDir folder;
    folder.write("alpha.txt", "a\r\n");
    auto window = startWindow();
    window->type(folder.path(""));
    window->answerFileDialogs(std::nullopt);
    window->press(Key::O, Ctrl);
    const std::vector<FileDialog> dialogs = window->takeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Открыть файл");
    EXPECT_GE(dialogs[0].texts.size(), 5u) << "its labels and buttons";
    for (const std::string& text : dialogs[0].texts) EXPECT_TRUE(russian(text)) << text.c_str();
    window.reset();
    EXPECT_EQ(contentOf(settings), before) << settings.toStdString();
}
