// Runs that take long on the Qt backend, beside those of every backend
// (LongRunTest.cpp): the progress in percent, a short run that looks as if
// it ran at once, a terminal as the standard input, keys for a screen reader
// while a run shows busy, and the window manager's pings answered while a
// read waits. Each test that ends a
// process runs in a child of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

#include "QtTestSupport.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/SilentInput.h"
#include "ui/WindowTexts.h"

using Clock = std::chrono::steady_clock;

namespace {

// The window, started and shown, with both paths set.
struct Window {
    Window(const std::string& first, const std::string& second)
        : application(startApplication()), form(startUp(*application)) {
        form.peer().show(toolkit::ShowCommand::Normal);
        if (!QTest::qWaitForWindowActive(widgetOf(form))) throw std::runtime_error("the window did not become active");
        form.FL.setChecked(false);
        form.Edit1.setText(first);
        form.Edit2.setText(second);
        form.Button1.setFocus();
    }

    QWidget* widget(std::string_view control) const { return widgetOf(form, control); }
    void clickCompare() { QTest::mouseClick(widget("Button1"), Qt::LeftButton); }
    void pressEscape() { QTest::keyClick(widgetOf(form), Qt::Key_Escape); }

    std::unique_ptr<toolkit::TApplication> application;
    TForm1& form;
};

// Runs `action` from the window's event handling, `ms` from now: during a
// run that the test starts after this.
void at(int ms, std::function<void()> action) { QTimer::singleShot(ms, std::move(action)); }

// Whether a widget takes input: enabled, as the toolkit's component says too.
bool enabled(Window& window, std::string_view control) {
    const bool widgetEnabled = window.widget(control)->isEnabled();
    for (const auto& candidate : window.form.controls()) {
        if (candidate->name() == control) {
            EXPECT_EQ(candidate->enabled(), widgetEnabled) << control;
        }
    }
    return widgetEnabled;
}

// Counts the error boxes that come up, dismissing each at once.
class BoxCounter {
public:
    BoxCounter() {
        QObject::connect(&watcher_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            texts.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        watcher_.start(10);
    }
    std::vector<std::string> texts;

private:
    QTimer watcher_;
};

class QtLongRun : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir folder;
};

}  // namespace

// A screen reader hears every key through Qt's accessibility bridge, a
// filter of the application's, before the program: its own commands work
// while the run shows itself busy. No control acts on them.
TEST_F(QtLongRun, KeysWhileARunShowsBusyPassTheApplicationsFiltersButReachNoControl) {
    const SilentInput first(folder);
    const std::string second = folder.write("second.txt", "a\r\n");
    Window window(first.path(), second);
    struct KeysSeen : QObject {
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } seen;
    at(900, [&] {
        QApplication::instance()->installEventFilter(&seen);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : widgetOf(window.form);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_X, Qt::Key_Return}) QTest::keyClick(target, key);
    });
    at(1300, [&] {
        window.pressEscape();
        QApplication::instance()->removeEventFilter(&seen);
    });
    window.clickCompare();
    EXPECT_EQ(seen.keys, (std::vector<int>{Qt::Key_Tab, Qt::Key_X, Qt::Key_Return, Qt::Key_Escape}));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::focusWidget(), window.widget("Button1")) << "Tab moved nothing";
    EXPECT_EQ(window.form.Label7.caption(), kPrompt) << "Enter started no run";
    EXPECT_EQ(window.form.Edit1.text(), first.path());
}

TEST_F(QtLongRun, ProgressIsThePercentOfTheFirstFileRead) {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "a\r\n";
    const std::string first = folder.write("first.txt", lines);  // 3000 bytes
    const SilentInput second(folder);
    Window window(first, second.path());
    std::string shown;
    at(900, [&] {
        shown = window.form.Label7.caption();
        window.pressEscape();
    });
    window.clickCompare();
    EXPECT_EQ(shown, "Идёт сравнение... 4%") << "one block of 128 bytes read, out of 3000";
    EXPECT_EQ(window.form.Label7.caption(), kPrompt);
}

TEST_F(QtLongRun, RunShorterThanHalfASecondPaintsNothingUntilItEnds) {
    const std::string fifo = folder.path("late.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string second = folder.write("second.txt", "late\r\n");
    Window window(fifo, second);
    QTest::qWait(50);

    // Counts what the screen would show of the window while the run lasts.
    struct Watch : QObject {
        int paints = 0;
        int enabledChanges = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            if (event->type() == QEvent::EnabledChange) ++enabledChanges;
            return false;
        }
    } watch;
    std::vector<std::string> statuses;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { statuses.push_back(window.form.Label7.caption()); });
    at(20, [&] {
        QApplication::instance()->installEventFilter(&watch);
        widgetOf(window.form)->update();  // the whole window asks to be painted
        sampler.start(20);
    });
    // The input comes after a fifth of a second and ends at once.
    std::thread late([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        [[maybe_unused]] const ssize_t written = ::write(writer, "late\r\n", 6);
        ::close(writer);
    });
    const Clock::time_point started = Clock::now();
    window.clickCompare();
    const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    QApplication::instance()->removeEventFilter(&watch);
    sampler.stop();
    late.join();
    std::printf("the run lasted %lld ms\n", static_cast<long long>(lasted));

    EXPECT_EQ(watch.paints, 0) << "nothing painted while the run lasted";
    EXPECT_EQ(watch.enabledChanges, 0) << "no control disabled";
    ASSERT_FALSE(statuses.empty());
    // The run's own status comes at its very end.
    while (!statuses.empty() && statuses.back() == kDone) statuses.pop_back();
    for (const auto& status : statuses) EXPECT_EQ(status, kPrompt);
    EXPECT_EQ(window.form.Label7.caption(), kDone);
    EXPECT_EQ(window.form.Memo1.lines(), Lines{"НЕТ расхождений!!!"});
    QTest::qWait(50);
    EXPECT_TRUE(enabled(window, "Button1"));
}

TEST_F(QtLongRun, EscapeStopsARunThatWaitsForATerminalAsStandardInput) {
    EXPECT_EXIT(
        {
            int terminal = -1;
            int standardInput = -1;
            if (::openpty(&terminal, &standardInput, nullptr, nullptr, nullptr) != 0) std::_Exit(4);
            ::dup2(standardInput, 0);
            const std::string second = folder.write("second.txt", "x\r\n");
            Window window("", second);
            BoxCounter boxes;
            at(900, [&] { window.pressEscape(); });
            window.clickCompare();
            std::fprintf(stderr, "boxes %zu, status %s, enabled %d\n", boxes.texts.size(),
                         window.form.Label7.caption().c_str(), enabled(window, "Button1"));
            std::_Exit(boxes.texts.empty() && window.form.Label7.caption() == kPrompt ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "boxes 0, status " + kPrompt + ", enabled 1");
}

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Pings `window` as a window manager does and waits up to `patience` for
// the answer, which comes to the root window; the time it took, or -1.
long long pingAnswerMs(xcb_window_t window, std::chrono::milliseconds patience) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The answer goes to the root window, for those who select the
    // structure of the root window or the redirection of its children.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t protocols = atomNamed(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atomNamed(connection, "_NET_WM_PING");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = 4242;  // the time stamp that the answer carries back
    message.data.data32[2] = window;
    const Clock::time_point sent = Clock::now();
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    long long answered = -1;
    while (answered < 0 && Clock::now() - sent < patience) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && answer->window == root &&
            answer->data.data32[0] == ping && answer->data.data32[1] == 4242)
            answered = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        std::free(event);
    }
    xcb_disconnect(connection);
    return answered;
}

}  // namespace

// On a real display (the test command runs this suite under Xvfb).
TEST(QtLongRunOnDisplay, WindowManagersPingsAreAnsweredWhileAReadWaits) {
    TempDir folder;
    const SilentInput first(folder);
    Window window(first.path(), first.path());
    const auto id = static_cast<xcb_window_t>(widgetOf(window.form)->winId());
    std::atomic<long long> answerMs{-2};
    std::thread windowManager([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        answerMs = pingAnswerMs(id, std::chrono::seconds(5));
    });
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (answerMs != -2) window.pressEscape();
    });
    stopper.start(50);
    window.clickCompare();
    windowManager.join();
    std::printf("the ping was answered after %lld ms\n", answerMs.load());
    EXPECT_GE(answerMs.load(), 0) << "the window answered the ping while the run waited";
    EXPECT_EQ(window.form.Label7.caption(), kPrompt);
}
