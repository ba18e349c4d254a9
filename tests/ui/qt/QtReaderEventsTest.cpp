// What the window tells a screen reader while a run lasts, heard in the
// program's own process as Qt hands it to the AT-SPI bridge: the status's
// progress every few seconds and its end at once, and a pane's lines in
// batches. Runs where a screen reader is said to run (the test command runs
// this suite under run-with-screen-reader), for Qt tells only then.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "QtTestSupport.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/WindowTexts.h"

using Clock = std::chrono::steady_clock;

namespace {

// What one event told, at the moment it was sent.
struct Heard {
    const QObject* source;
    QAccessible::Event type;
    double seconds;      // since the run began
    std::string status;  // the status label's caption then
    std::size_t lines;   // the first pane's lines then
};

std::vector<Heard> heard;
const QObject* status = nullptr;
const QObject* pane = nullptr;
TForm1* window = nullptr;
Clock::time_point runStarted;
QAccessible::UpdateHandler bridge = nullptr;

void hear(QAccessibleEvent* event) {
    if (window && (event->object() == status || event->object() == pane))
        heard.push_back({event->object(), event->type(),
                         std::chrono::duration<double>(Clock::now() - runStarted).count(), window->Label7.caption(),
                         window->Memo1.lineCount()});
    if (bridge) bridge(event);
}

class WithScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        application = startApplication();
        form = &startUp(*application);
        form->peer().show(toolkit::ShowCommand::Normal);
        ASSERT_TRUE(QTest::qWaitForWindowActive(widgetOf(*form)));
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); })) << "no screen reader on the bus";
        form->FL.setChecked(false);
        window = form;
        status = widgetOf(*form, "Label7");
        pane = widgetOf(*form, "Memo1");
        heard.clear();
        bridge = QAccessible::installUpdateHandler(&hear);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(bridge);
        window = nullptr;
    }
    void run(const std::string& first, const std::string& second) {
        form->Edit1.setText(first);
        form->Edit2.setText(second);
        settle();
        heard.clear();
        runStarted = Clock::now();
        QTest::mouseClick(widgetOf(*form, "Button1"), Qt::LeftButton);
    }

    std::unique_ptr<toolkit::TApplication> application;
    TForm1* form = nullptr;
    TempDir folder;
};

}  // namespace

TEST_F(WithScreenReader, TheProgressIsReadOutEveryFewSecondsAndTheEndAtOnce) {
    const std::string fifo = folder.path("lines.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Empty lines, a megabyte every fifth of a second, for some seconds:
    // the progress, the megabytes read, changes several times a second.
    std::thread writer([&fifo] {
        const int out = ::open(fifo.c_str(), O_WRONLY);
        const std::string lines(1 << 20, '\r');
        for (const auto end = Clock::now() + std::chrono::milliseconds(6500); Clock::now() < end;) {
            if (::write(out, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ::close(out);
    });
    std::vector<std::string> shown;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (shown.empty() || shown.back() != form->Label7.caption()) shown.push_back(form->Label7.caption());
    });
    sampler.start(100);
    run(fifo, folder.write("second.txt", ""));
    sampler.stop();
    writer.join();

    std::vector<Heard> readOut;
    for (const Heard& event : heard)
        if (event.source == status && event.type == QAccessible::TextUpdated) readOut.push_back(event);
    std::printf("%zu statuses shown, %zu read out:", shown.size(), readOut.size());
    for (const Heard& event : readOut) std::printf(" \"%s\" at %.1f s;", event.status.c_str(), event.seconds);
    std::printf("\n");
    EXPECT_GE(shown.size(), 10u) << "the progress changed often";
    ASSERT_GE(readOut.size(), 2u);
    EXPECT_EQ(readOut.back().status, kDone) << "the end, at once";
    EXPECT_LT(readOut.front().seconds, 1.0) << "the first progress, as it shows";
    for (std::size_t i = 1; i + 1 < readOut.size(); ++i)
        EXPECT_GE(readOut[i].seconds - readOut[i - 1].seconds, 4.9) << "progress every few seconds";
}

TEST_F(WithScreenReader, AMillionDifferingLinesAreToldOnceABatch) {
    constexpr int kLines = 1'000'000;
    std::string first, second;
    for (int i = 0; i < kLines; ++i) {
        const std::string number = std::to_string(i);
        first += "first file, line " + number + "\r\n";
        second += "second file, line " + number + "\r\n";
    }
    run(folder.write("first.txt", first), folder.write("second.txt", second));
    ASSERT_EQ(form->Memo1.lineCount(), std::size_t{kLines});

    std::vector<std::size_t> told;  // the pane's lines at each change it told
    for (const Heard& event : heard)
        if (event.source == pane &&
            (event.type == QAccessible::TextInserted || event.type == QAccessible::TextRemoved ||
             event.type == QAccessible::TextUpdated || event.type == QAccessible::VisibleDataChanged))
            told.push_back(event.lines);
    std::printf("%d lines of %zu bytes told in %zu changes\n", kLines, first.size(), told.size());
    ASSERT_GE(told.size(), 2u) << "cleared, then its lines";
    EXPECT_LE(told.size(), std::size_t{kLines / 10000}) << "in batches, not line by line";
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i], told[i - 1]) << "one change for each batch";
    EXPECT_EQ(told.back(), std::size_t{kLines});
}
