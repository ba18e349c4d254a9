// What only Linux desktops hand over: names that are no UTF-8, on the
// command line and dropped, lists that mix local files with remote ones,
// drags that offer only a move.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>

#include "QtTestSupport.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/WindowDriver.h"

TEST(QtDrops, NamesThatAreNoUtf8KeepTheirBytesFromTheDropToTheRun) {
    TempDir folder;
    const std::string first = folder.write("\xCF\xE5\xF0\xE2\xFB\xE9.txt", "a\r\nb\r\n");  // Windows-1251
    const std::string second = folder.write("\xFF\xFE.txt", "a\r\nc\r\n");
    auto window = startWindow();
    // Both files come in one drop, and their order decides which box each path lands in.
    window->drop({.files = {first, second}}, "");
    EXPECT_EQ(window->text("Edit1"), first);
    EXPECT_EQ(window->text("Edit2"), second);
    window->press(Key::Enter);
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Label6"), "2");
    // The first lines agree and only "b" and "c" differ, so "a" must not appear.
    EXPECT_EQ(window->lines("Memo1"), std::vector<std::string>{"b"});
}

TEST(QtDrops, StartPathsThatAreNoUtf8AreComparedToo) {
    TempDir folder;
    const std::string first = folder.write("\xFF first.txt", "a\r\n");
    const std::string second = folder.write("\xFF second.txt", "b\r\n");
    auto window = startWindow({first, second});
    // No key is pressed before this: starting with two paths must itself have run the comparison.
    EXPECT_TRUE(window->takeErrorBoxes().empty());
    EXPECT_EQ(window->text("Edit2"), second);
    EXPECT_EQ(window->lines("Memo2"), std::vector<std::string>{"b"});
}

TEST(QtDrops, ALocalFileWithARemoteOneIsRefused) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "");
    auto window = startWindow();
    EXPECT_FALSE(window->drag({.files = {file}, .remoteUrls = {"https://example.org/b.txt"}}, "Edit1"));
    // The scheme alone does not make a file local; this URL names a host.
    EXPECT_FALSE(window->drag({.files = {file}, .remoteUrls = {"file://server/b.txt"}}, "Edit1"));
    // The same file alone is accepted, so the refusals above come from the remote companion.
    EXPECT_TRUE(window->drag({.files = {file}}, "Edit1"));
}

TEST(QtDrops, ADragThatOffersOnlyAMoveIsRefused) {
    TempDir folder;
    auto application = startApplication();
    TForm1& form = startUp(*application);
    form.peer().show(toolkit::ShowCommand::Normal);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), "file://" + QByteArray::fromStdString(folder.write("a.txt", "")));
    // The first round offers a move alone and must be refused; the second adds a copy and must be
    // accepted.
    for (const Qt::DropActions offered : {Qt::DropActions(Qt::MoveAction), Qt::MoveAction | Qt::CopyAction}) {
        QDragEnterEvent enter(QPoint(4, 250), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widgetOf(form), &enter);
        EXPECT_EQ(enter.isAccepted(), offered.testFlag(Qt::CopyAction));
        if (enter.isAccepted()) {
            // With a move, the source of the drag may remove its file after the drop, so the
            // window has to settle on a copy even when both are offered.
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "never a move";
        }
    }
}
