// The Windows program's main window, on its own controls, timed from the
// outside under Wine (on a virtual display). Two measurements:
//   window_bench FIRST SECOND   one comparison run, from the click on the
//       compare button until the window has handled everything it brought,
//       painting included; the process's memory before the click and at its
//       peak; then how long End on the first file's longest line takes, and
//       the report pane's lines set anew, laid out and painted (and the
//       longest it holds the window meanwhile).
//   window_bench --alt-down FIRST SECOND   one run, then Alt+Down from the
//       first byte of the first pane's longest line to the mark after it,
//       through the input queue, until both panes have handled and painted
//       it (the second follows the first).
//   window_bench --keys         typing a path into the first path box with
//       the mirror check box checked, through the system's input queue: the
//       program's own time for each key, from taking its messages until the
//       window has handled and painted everything they brought. The time
//       the system takes to hand the key over is not counted.
//   window_bench --keys-in FOLDER [--without-suggestions]   the same for the
//       keys of a name typed after FOLDER's path, once its entries are
//       listed under the box (or in a box that lists none); and the time
//       the window's thread took to list them when they came in.
// The first figure printed is the one bench/run reads.

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/win32/Win32TestSupport.h"
#include "WindowBenchSupport.h"
#include "platform/toolkit/win32/Win32Memo.h"
#include "ui/Shell.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's working set now, or at the most, in KiB.
long workingSetKiB(bool peak) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>((peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / 1024);
}

// End on the longest line of a pane, through the input queue, until the
// pane has handled and painted it.
double timeEndOfLongestLine(toolkit::TMemo& memo) {
    const HWND pane = windowOf(memo.owner(), memo.name());
    std::size_t longest = 0;
    for (std::size_t i = 1; i < memo.lineCount(); ++i)
        if (memo.line(i).size() > memo.line(longest).size()) longest = i;
    const LRESULT start = SendMessageW(pane, EM_LINEINDEX, longest, 0);
    SendMessageW(pane, EM_SETSEL, start, start);
    memo.setFocus();
    settle();
    DWORD before = 0;
    SendMessageW(pane, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&before));
    sendKey(VK_END);
    double spent = 0;
    for (DWORD now = before; now == before;) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);  // not counted
        const auto started = Clock::now();
        settle();
        RedrawWindow(pane, nullptr, nullptr, RDW_UPDATENOW);
        spent += millisecondsSince(started);
        SendMessageW(pane, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&now));
        if (memo.line(longest).empty()) break;
    }
    return spent;
}

// Alt+Down from the first byte of the first pane's longest line, through
// the input queue, until both panes have handled and painted it.
int timeAltDown(TForm1& form) {
    const HWND pane = windowOf(form, "Memo1");
    const HWND other = windowOf(form, "Memo2");
    std::size_t longest = 0;
    for (std::size_t i = 1; i < form.Memo1.lineCount(); ++i)
        if (form.Memo1.line(i).size() > form.Memo1.line(longest).size()) longest = i;
    const LRESULT start = SendMessageW(pane, EM_LINEINDEX, longest, 0);
    SendMessageW(pane, EM_SETSEL, start, start);
    form.Memo1.setFocus();
    settle();
    sendKey(VK_DOWN, Held_Alt);
    double spent = 0;
    auto& editor = dynamic_cast<toolkit::win32::Win32Memo&>(form.Memo1.peer()).editor();
    for (int round = 0; editor.caret() == toolkit::pane::Position{longest, 0}; ++round) {
        if (round == 100) {
            std::fprintf(stderr, "Alt+Down did not arrive\n");
            return 1;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);  // not counted
        const auto started = Clock::now();
        settle();
        RedrawWindow(pane, nullptr, nullptr, RDW_UPDATENOW);
        RedrawWindow(other, nullptr, nullptr, RDW_UPDATENOW);
        spent += millisecondsSince(started);
    }
    if (SendMessageW(other, EM_GETFIRSTVISIBLELINE, 0, 0) != SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0)) {
        std::fprintf(stderr, "the other pane did not follow\n");
        return 1;
    }
    reportAltDown(spent, form.Memo1.line(longest).size(), editor.caret().column);
    return 0;
}

// The report pane's lines set anew, laid out and painted, the layout's
// pieces included; `longestMs` gets the longest the window's thread was
// held at a time.
double timeReportAnew(toolkit::TMemo& report, double& longestMs) {
    const std::vector<std::string> lines = report.lines();
    const HWND pane = windowOf(report.owner(), report.name());
    const auto* memo = dynamic_cast<const toolkit::win32::Win32Memo*>(&report.peer());
    const auto start = Clock::now();
    report.setLines(lines);
    RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    settle();
    longestMs = millisecondsSince(start);
    while (memo && memo->layingOut()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        const auto piece = Clock::now();
        settle();
        RedrawWindow(pane, nullptr, nullptr, RDW_UPDATENOW);
        longestMs = std::max(longestMs, millisecondsSince(piece));
    }
    return millisecondsSince(start);
}

int timeRun(TForm1& form, const char* first, const char* second, bool altDown) {
    form.Edit1.setText(first);
    form.Edit2.setText(second);
    settle();
    const long idleKiB = workingSetKiB(false);
    const auto start = Clock::now();
    SendMessageW(windowOf(form, "Button1"), BM_CLICK, 0, 0);
    settle();
    const double runMs = millisecondsSince(start);
    const long peakKiB = workingSetKiB(true);
    if (form.Label7.caption() != "ВСЁ!!!") {
        std::fprintf(stderr, "the run did not finish\n");
        return 1;
    }
    if (altDown) return timeAltDown(form);
    const double endMs = timeEndOfLongestLine(form.Memo1);
    const std::size_t reportBytes = form.Memo3.lineCount() ? form.Memo3.line(0).size() : 0;
    double reportHoldMs = 0;
    const double reportMs = timeReportAnew(form.Memo3, reportHoldMs);
    std::printf(
        "%.1f ms, %zu lines in each pane; memory before %ld KiB, peak %ld KiB; End on the longest line"
        " %.1f ms; report pane anew %.1f ms (its first line %zu bytes), holding the window at most %.1f ms at a time\n",
        runMs, form.Memo1.lineCount(), idleKiB, peakKiB, endMs, reportMs, reportBytes, reportHoldMs);
    return 0;
}

// Types one character through the system's input queue; the program's own
// time for it, from taking its messages until the window has handled and
// painted everything they brought; below zero when it did not arrive.
double typeCharacter(TForm1& form, char key, const std::string& typed) {
    const wchar_t unit = static_cast<unsigned char>(key);
    sendCharacters({&unit, 1});
    double spent = 0;
    for (int round = 0; form.Edit1.text() != typed; ++round) {
        if (round == 1000) return -1;
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);  // not counted
        const auto start = Clock::now();
        settle();
        spent += millisecondsSince(start);
    }
    return spent;
}

// Types a path key by key into the first path box, which the window
// focuses when it becomes active. The first key clears the window's
// opening texts and is not counted; every later one finds it clear.
int timeKeys(TForm1& form) {
    if (!form.FL.checked()) {
        std::fprintf(stderr, "the mirror check box is not checked\n");
        return 1;
    }
    const std::string path = "C:\\Users\\user\\Documents\\rovnemer\\first-file-of-the-two.txt";
    form.Edit1.setText("");
    settle();
    std::vector<double> keys;
    std::string typed;
    for (const char key : path) {
        typed += key;
        const double spent = typeCharacter(form, key, typed);
        if (spent < 0) {
            std::fprintf(stderr, "the key did not arrive\n");
            return 1;
        }
        if (typed.size() > 1) keys.push_back(spent);
    }
    return reportKeys(form.Edit2.text(), path, keys);
}

// Types FOLDER's path into the first path box, waits until its entries are
// listed, then times the keys of a name in it.
int timeKeysInFolder(TForm1& form, const BenchAsked& asked) {
    if (!asked.suggestions) form.Edit1.setPathBox(false);
    const std::string folder = asked.folder + "\\";
    form.Edit1.setText("");
    settle();
    std::string typed;
    for (const char key : folder) {
        typed += key;
        if (typeCharacter(form, key, typed) < 0) {
            std::fprintf(stderr, "the key did not arrive\n");
            return 1;
        }
    }
    double listedMs = 0;
    const auto waited = Clock::now();
    while (asked.suggestions && form.Edit1.suggestions().empty()) {
        if (millisecondsSince(waited) > 30'000) {
            std::fprintf(stderr, "the folder's entries were not listed\n");
            return 1;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);  // not counted
        const auto start = Clock::now();
        settle();
        listedMs = millisecondsSince(start);
    }
    const std::size_t listed = form.Edit1.suggestions().size();
    std::vector<double> keys;
    for (const char* key = kNameInFolder; *key; ++key) {
        typed += *key;
        const double spent = typeCharacter(form, *key, typed);
        if (spent < 0) {
            std::fprintf(stderr, "the key did not arrive\n");
            return 1;
        }
        keys.push_back(spent);
    }
    return reportKeys(form.Edit2.text(), typed, keys,
                      asked.suggestions ? shownEntries(listed, listedMs) : "; no suggestions");
}

}  // namespace

int main(int argc, char** argv) {
    toolkit::prepareProcess();  // as the program's main does
    const BenchAsked asked = benchAsked(argc, argv);
    // The toolkit sees the program's name alone, and may end argv after it.
    const bool runs = asked.measure == BenchAsked::Measure::Run || asked.measure == BenchAsked::Measure::AltDown;
    const std::string first = runs ? firstPath(asked, argv) : "";
    const std::string second = runs ? secondPath(asked, argv) : "";
    int toolkitArgc = 1;
    toolkit::TApplication application(toolkitArgc, argv);
    TForm1& form = startUp(application);
    form.peer().show(toolkit::ShowCommand::Normal);
    if (!waitUntilActive(windowOf(form))) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    const int status =
        asked.measure == BenchAsked::Measure::Keys ? timeKeys(form)
        : asked.measure == BenchAsked::Measure::KeysInFolder
            ? timeKeysInFolder(form, asked)
            : timeRun(form, first.c_str(), second.c_str(), asked.measure == BenchAsked::Measure::AltDown);
    std::fflush(stdout);
    application.halt(status);
}
