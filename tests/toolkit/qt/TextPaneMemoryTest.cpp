// The Qt text pane when memory runs out, each case in a child process whose
// address space is held to a little more than it uses: what failed is
// reported once, the pane shows what it can and goes on, and it rests idle
// afterwards.

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "TextPaneFixture.h"
#include "support/Sanitizers.h"
#include "support/SystemIo.h"

using namespace textpanetest;

namespace {

// Lets the process take `headroom` bytes of address space more than it has.
void limitAddressSpace(std::size_t headroom) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

// The processor time that a second of waiting for events takes.
double idleSeconds() {
    const double before = processorSeconds();
    QTest::qWait(1000);
    return processorSeconds() - before;
}

// Counts the failures the pane reports, and tells what they were.
struct Reports {
    int outOfMemory = 0;
    int other = 0;
    void watch(TextPane& pane) {
        pane.setFailureHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::bad_alloc&) {
                ++outOfMemory;
            } catch (...) {
                ++other;
            }
        });
    }
};

class TextPaneMemory : public TextPaneTest {
protected:
    void SetUp() override {
        SKIP_UNLESS_MEMORY_CAN_RUN_OUT();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        TextPaneTest::SetUp();
    }
};

}  // namespace

TEST_F(TextPaneMemory, ALineThatCannotBeWrappedShowsUnbrokenAndIsReportedOnce) {
    EXPECT_EXIT(
        {
            pane.setWordWrap(true);
            memory::LineBytes line;
            line.reserve(200u << 20);
            while (line.size() < (200u << 20)) line.append("12345678 ");
            toolkit::LineStore store;
            store.appendTaken(std::move(line));
            Reports reports;
            reports.watch(pane);
            limitAddressSpace(24u << 20);
            pane.appendLines(std::move(store));
            QTest::qWait(50);
            pane.viewport()->repaint();
            const bool painted = hasColour(shot(pane), kText, pane.viewport()->rect());
            const double idle = idleSeconds();
            std::fprintf(stderr, "reports=%d other=%d rows=%zu painted=%d idle=%s\n", reports.outOfMemory,
                         reports.other, pane.rowCount(), painted, idle < 0.1 ? "yes" : "no");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "reports=1 other=0 rows=1 painted=1 idle=yes");
}

TEST_F(TextPaneMemory, APasteThatDoesNotFitIsReportedAndLeavesTheTextAsItWas) {
    EXPECT_EXIT(
        {
            pane.setLines({"keep"});
            QGuiApplication::clipboard()->setText(QString(60'000'000, QLatin1Char('p')));
            Reports reports;
            reports.watch(pane);
            limitAddressSpace(40u << 20);
            QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
            QTest::qWait(50);
            const bool kept = contentOf(pane) == Lines{"keep"};
            QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
            QTest::qWait(50);
            QTest::keyClicks(&pane, QStringLiteral("ok "));
            const bool typed = contentOf(pane) == Lines{"ok keep"};
            const double idle = idleSeconds();
            std::fprintf(stderr, "reports=%d other=%d kept=%d typed=%d idle=%s\n", reports.outOfMemory, reports.other,
                         kept, typed, idle < 0.1 ? "yes" : "no");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "reports=2 other=0 kept=1 typed=1 idle=yes");
}
