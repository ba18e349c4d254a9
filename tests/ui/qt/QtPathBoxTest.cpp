// What only the Linux program's path boxes do: names that are no UTF-8 keep
// their bytes from the list to the run, the context menu is Qt's line edit
// menu with "Обзор..." and its key first, and Qt's own texts, there and in
// the Open dialog, are Russian, as the window's are. The dialog leaves no
// settings file behind, and opens files and changes none.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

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

namespace {

// A user who tries to change files in Qt's Open dialog, with real keys and
// clicks: Delete and F2 on a file, the button for a new folder, and every
// item of the file list's context menu in turn. Whatever asks is answered
// yes, and a name asked for is given. Then Escape closes the dialog.
class FileChanger final : public QObject {
public:
    explicit FileChanger(QString file) : file_(std::move(file)) {
        attempts_ = {
            [this](QAbstractItemView& files) { QTest::keyClick(&files, Qt::Key_Delete); },
            [this](QAbstractItemView& files) { QTest::keyClick(&files, Qt::Key_F2); },
            [this](QAbstractItemView&) {
                auto* button = dialog_->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
                if (button && button->isVisible() && button->isEnabled()) QTest::mouseClick(button, Qt::LeftButton);
            },
            [this](QAbstractItemView& files) { openMenu(files, -1); },  // to read what it offers
        };
        connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
        ticker_.start(20);
    }

    bool done() const { return done_; }
    int questions = 0;           // message boxes that asked
    int namesAsked = 0;          // editors that took a new name
    std::vector<QString> items;  // the enabled items of the list's menu

private:
    // Each step apart from the ticker, which the event loop of a menu or a
    // box that a step opens must not hold up: the next step then comes
    // from inside that loop.
    void tick() {
        if (done_ || stepDue_) return;
        stepDue_ = true;
        QTimer::singleShot(0, this, [this] {
            stepDue_ = false;
            step();
        });
    }

    void step() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++questions;
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::YesRole ||
                    box->buttonRole(button) == QMessageBox::AcceptRole)
                    return QTest::mouseClick(button, Qt::LeftButton);
            return QTest::keyClick(box, Qt::Key_Return);
        }
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) return pick(*menu);
        if (!dialog_) dialog_ = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog_) return;
        // After a box, the dialog takes the activation back, as a window manager gives it.
        if (!dialog_->isActiveWindow()) return dialog_->activateWindow();
        QAbstractItemView* files = shownFiles();
        if (!files) return;
        listed_ = listed_ || files->model()->rowCount(files->rootIndex()) > 0;
        if (!listed_) return;  // the folder is still being read
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor && files->isAncestorOf(editor)) {
            ++namesAsked;
            QTest::keyClicks(editor, QStringLiteral("renamed.txt"));
            return QTest::keyClick(editor, Qt::Key_Return);
        }
        if (attempts_.empty()) {
            done_ = true;
            return QTest::keyClick(dialog_, Qt::Key_Escape);
        }
        // Each attempt on the file, chosen from the keyboard.
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Home);
        QTest::keyClicks(files, file_);
        const auto attempt = std::move(attempts_.front());
        attempts_.pop_front();
        attempt(*files);
    }

    QAbstractItemView* shownFiles() const {
        for (const char* name : {"treeView", "listView"})
            if (auto* view = dialog_->findChild<QAbstractItemView*>(QString::fromLatin1(name));
                view && view->isVisible())
                return view;
        return nullptr;
    }

    // The menu of the key that opens menus, whose item `item` is to be
    // picked (-1: none, it is read): the key, and the menu's event that the
    // window system makes of it, at the file chosen.
    void openMenu(QAbstractItemView& files, int item) {
        menuItem_ = item;
        QTest::keyClick(&files, Qt::Key_Menu);
        const QPoint at = files.visualRect(files.currentIndex()).center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, files.viewport()->mapToGlobal(at));
        QApplication::sendEvent(files.viewport(), &event);
    }

    void pick(QMenu& menu) {
        QList<QAction*> enabled;
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && action->isEnabled() && action->isVisible()) enabled.push_back(action);
        if (menuItem_ < 0) {
            for (QAction* action : enabled) items.push_back(action->text());
            for (int i = 0; i < static_cast<int>(enabled.size()); ++i)
                attempts_.push_back([this, i](QAbstractItemView& files) { openMenu(files, i); });
            return QTest::keyClick(&menu, Qt::Key_Escape);
        }
        if (menuItem_ >= static_cast<int>(enabled.size())) return QTest::keyClick(&menu, Qt::Key_Escape);
        menu.setActiveAction(enabled[menuItem_]);
        menuItem_ = -1;
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    QString file_;
    QTimer ticker_;
    QFileDialog* dialog_ = nullptr;
    std::deque<std::function<void(QAbstractItemView&)>> attempts_;
    int menuItem_ = -1;
    bool stepDue_ = false;
    bool listed_ = false;  // the dialog has listed the folder's files
    bool done_ = false;
};

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(QtPathBox, TheOpenDialogOpensFilesAndNeitherDeletesNorRenamesNorMakesAny) {
    TempDir folder;
    const std::string kept = folder.write("kept.txt", "a\r\n");
    auto window = startWindow();
    window->type(folder.path(""));
    FileChanger user(QStringLiteral("kept.txt"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(user.done()) << "the dialog was driven to its end";
    EXPECT_EQ(user.questions, 0) << "nothing asked to delete a file";
    EXPECT_EQ(user.namesAsked, 0) << "nothing took a new name for it";
    EXPECT_FALSE(user.items.empty()) << "the list's menu was read";
    EXPECT_EQ(entriesOf(folder.path("")), std::set<std::string>{"kept.txt"}) << "no file went, and none came";
    EXPECT_EQ(window->text("Edit1"), folder.path("")) << "Escape chose nothing";
}
