// The application shell and the window's look on the Qt backend: the
// guard, the title, icon and size, pasting, the standard input, input that
// cannot be read. Each test that ends a process runs in a child of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "QtTestSupport.h"
#include "platform/errors/Exception.h"
#include "support/Sanitizers.h"
#include "support/SystemIo.h"
#include "support/TempDir.h"
#include "ui/FormDriver.h"
#include "ui/Shell.h"

namespace {

// The process's resident memory.
std::size_t residentBytes() {
    long pages = 0;
    long resident = 0;
    // The second field of statm is the resident set in pages; the first is read only to reach it.
    // A file that does not open or parse gives 0.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

class QtShell : public ::testing::Test {
protected:
    // The threadsafe style runs the test binary anew for a death test's child, where a bare fork
    // would keep just the calling thread. googletest restores its flags after each test, so this
    // is set for each, and a test outside this fixture has to set it itself.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(QtShell, GuardShowsEveryErrorButTheSilentOneAndGoesOn) {
    auto application = startApplication();
    TForm1& form = startUp(*application);
    form.peer().show(toolkit::ShowCommand::Normal);
    std::vector<std::pair<std::string, std::string>> boxes;
    QTimer watcher;
    // The box runs its own event loop inside guard, so this timer is what reads and closes it;
    // without it guard would not return. The texts are taken before Return closes the box.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxes.emplace_back(box->windowTitle().toStdString(), box->text().toStdString());
        QTest::keyClick(box, Qt::Key_Return);
    });
    watcher.start(5);
    // Each throw is paired with the text its box must show, nullptr meaning no box. A message
    // without a closing mark gains a full stop ("File not found" becomes "File not found."),
    // "Готово!" stays as it is, and a thrown int, which carries no message, gives "Unknown error."
    const std::vector<std::pair<std::function<void()>, const char*>> cases = {
        {[] { throw EInOutError(2, "File not found"); }, "File not found."},
        {[] { throw Exception("Готово!"); }, "Готово!"},
        {[] { throw std::runtime_error("something broke"); }, "something broke."},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
        {[] { throw 42; }, "Unknown error."},
        {[] { throw EAbort("silent"); }, nullptr},
    };
    for (const auto& [raise, shown] : cases) {
        boxes.clear();
        application->guard(raise);  // returns: nothing leaves the guard
        if (shown) {
            ASSERT_EQ(boxes.size(), 1u) << shown;
            EXPECT_EQ(boxes[0].first, "Ровнемер");
            EXPECT_EQ(boxes[0].second, shown);
        } else {
            EXPECT_TRUE(boxes.empty()) << "EAbort shows nothing";
        }
    }
}

TEST_F(QtShell, StartUpGivesTheWindowItsTitleIconAndDesignedSize) {
    auto application = startApplication();
    TForm1& form = startUp(*application);
    EXPECT_EQ(application->title(), "Ровнемер");
    QWidget* window = widgetOf(form);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Ровнемер"));
    // The outer 631 x 558 less the frame the window was designed with.
    EXPECT_EQ(window->size(), QSize(623, 531));
    form.peer().show(toolkit::ShowCommand::Normal);
    // The icon comes once the window is painted.
    for (int waited = 0; waited < 3000 && QApplication::windowIcon().isNull(); waited += 10) QTest::qWait(10);
    const QImage icon = QApplication::windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(0, 255, 255)) << "a cyan ground";
    EXPECT_EQ(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()) << "the window's own";
    const QRect memo = widgetOf(form, "Memo1")->geometry();
    EXPECT_EQ(memo, QRect(16, 160, 593, 153));
    window->resize(900, 700);
    // Lets layout work queued by the resize run before the place is read again, so a control that
    // moves late is caught too.
    settle();
    EXPECT_EQ(widgetOf(form, "Memo1")->geometry(), memo) << "resizing moves no control";
}

TEST_F(QtShell, PastingIntoThePathBoxIsAChangeLikeTyping) {
    auto application = startApplication();
    TForm1& form = startUp(*application);
    form.peer().show(toolkit::ShowCommand::Normal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(widgetOf(form)));
    QApplication::clipboard()->setText(QString::fromUtf8("/путь/из/буфера"));
    // Only Edit1 gets the key, so the path in Edit2 has to come through Edit1's change handling.
    QTest::keyClick(widgetOf(form, "Edit1"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.Edit1.text(), "/путь/из/буфера");
    EXPECT_EQ(form.Edit2.text(), "/путь/из/буфера");
    EXPECT_TRUE(form.Memo3.lines().empty());
}

TEST_F(QtShell, EmptyPathReadsTheStandardInputToItsEnd) {
    TempDir folder;
    // The file has one line more than the pipe gives, and still the count expected is 1, with no
    // differences.
    const std::string second = folder.write("second.txt", "from the pipe\r\nmore\r\n");
    // Declared before the application, so the pipe is in place when that starts and outlives it.
    StandardInputPipe input("from the pipe\r\n");
    auto application = startApplication();
    TForm1& form = startUp(*application);
    form.Edit1.setText("");
    form.Edit2.setText(second);
    QTest::mouseClick(widgetOf(form, "Button1"), Qt::LeftButton);
    EXPECT_EQ(form.Label6.caption(), "1");
    EXPECT_EQ(form.Memo1.lines(), std::vector<std::string>{"НЕТ расхождений!!!"});
}

// A line from /dev/zero never ends, so reading it must hit the address space limit. The limit
// holds for the whole process, hence the child. Passing takes both the box's line on standard
// error and exit code 0, which comes from a second run comparing the file with itself.
TEST_F(QtShell, LineThatCannotFitInMemoryEndsInAnErrorBoxAndTheProgramGoesOn) {
    SKIP_UNLESS_MEMORY_CAN_RUN_OUT();
    EXPECT_EXIT(
        {
            TempDir folder;
            const std::string first = folder.write("first.txt", "a line\r\n");
            auto application = startApplication();
            TForm1& form = startUp(*application);
            form.peer().show(toolkit::ShowCommand::Normal);
            // Room for the program, but not for a line without end.
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                // The first field is the whole virtual size, which is what RLIMIT_AS caps. With
                // 50000 pages of 4096 bytes the limit becomes 204800000 + 536870912 = 741670912
                // bytes.
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (512u << 20);
            setrlimit(RLIMIT_AS, &limit);
            form.Edit1.setText(first);
            form.Edit2.setText("/dev/zero");
            reportNextBoxOnStandardError();
            QTest::mouseClick(widgetOf(form, "Button1"), Qt::LeftButton);
            // The program goes on: the next run works.
            form.Edit2.setText(first);
            QTest::mouseClick(widgetOf(form, "Button1"), Qt::LeftButton);
            std::exit(form.Label7.caption() == "ВСЁ!!!" ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), R"(\[box caption=Ровнемер text=Out of memory\. owner=some icon=stop\])");
}

// On a real display (the test command runs this suite under Xvfb): there
// the error box is painted with its icons, as on the user's screen.
TEST(QtShellOnDisplay, FailedRunsLeaveTheMemoryWhereItWas) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer holds freed memory back in its quarantine, so resident memory "
                        "grows whatever the program does";
    // ROVNEMER_FAILED_RUNS sets the number of runs, 10000 without it. Both "50" and text that atoi
    // reads as 0 give 200, so at least 100 runs follow the reading taken at the 100th.
    const int runs =
        std::max(200, std::atoi(std::getenv("ROVNEMER_FAILED_RUNS") ? std::getenv("ROVNEMER_FAILED_RUNS") : "10000"));
    TempDir folder;
    auto application = startApplication();
    TForm1& form = startUp(*application);
    form.peer().show(toolkit::ShowCommand::Normal);
    form.Edit1.setText(folder.path("missing.txt"));
    // Each box is painted, as the screen would show it, and dismissed at once.
    int boxes = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        box->grab();
        ++boxes;
        QTest::keyClick(box, Qt::Key_Return);
    });
    // An interval of 0 fires whenever the event loop has nothing else waiting, so a box is closed
    // as soon as it is visible. The click below returns after that, which keeps runs and boxes in
    // step.
    watcher.start(0);
    QWidget* compare = widgetOf(form, "Button1");
    std::size_t settled = 0;
    for (int run = 1; run <= runs; ++run) {
        QTest::mouseClick(compare, Qt::LeftButton);
        // What the first 100 runs allocate once and keep, such as caches, is left out of the
        // growth.
        if (run == 100) settled = residentBytes();
    }
    ASSERT_EQ(boxes, runs) << "every run failed and showed its box";
    // Subtracted as doubles because the memory may also shrink, and an unsigned difference would
    // then wrap to a huge number.
    const auto grown = static_cast<double>(residentBytes()) - static_cast<double>(settled);
    std::printf("resident memory after %d failed runs: %+.0f KB against the 100th\n", runs, grown / 1024);
    // One mebibyte for all the runs after the 100th: over 9900 of them, a steady leak of about 106
    // bytes a run is enough to fail.
    EXPECT_LT(grown, 1024.0 * 1024.0);
}

TEST(QtShellOnDisplay, StartedWithoutStandardInputAnEmptyPathReadsAnEmptyInput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A new descriptor takes the lowest free number, so with 0 and 1 closed the display's
    // connection could become the standard input. The child compares device numbers to see that
    // both are the null device instead. Standard error stays open, as the expected text is read
    // from it. If the alarm goes off, its signal ends the child and the exit code check fails.
    EXPECT_EXIT(
        {
            alarm(20);  // a run that reads the display's connection may never end
            TempDir folder;
            const std::string empty = folder.write("empty.txt", "");
            ::close(0);
            ::close(1);
            auto application = startApplication();
            struct stat input {};
            struct stat output {};
            struct stat null {};
            ::stat("/dev/null", &null);
            const bool onNull = ::fstat(0, &input) == 0 && ::fstat(1, &output) == 0 && input.st_rdev == null.st_rdev &&
                                output.st_rdev == null.st_rdev && S_ISCHR(input.st_mode);
            TForm1& form = startUp(*application);
            form.peer().show(toolkit::ShowCommand::Normal);
            form.FL.setChecked(false);
            form.Edit1.setText("");
            form.Edit2.setText(empty);
            reportNextBoxOnStandardError();
            QTest::mouseClick(widgetOf(form, "Button1"), Qt::LeftButton);
            std::fprintf(stderr, "descriptors on /dev/null: %d; lines: %s; status: %s\n", onNull,
                         form.Label6.caption().c_str(), form.Label7.caption().c_str());
            std::_Exit(onNull && form.Label6.caption() == "1" && form.Label7.caption() == "ВСЁ!!!" ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "descriptors on /dev/null: 1; lines: 1; status: ВСЁ!!!");
}
