// Measures a program's window from outside, through the X display, as a
// user meets it (XDisplay.h): it starts the program, watches its window
// appear and be painted, types, clicks, pings it as a window manager does
// and reads its memory from /proc. Three measurements:
//   display_bench start COMMAND...   the start-up: from starting the command
//       until its window is mapped, and until it is painted (its last paint
//       before a quiet spell); then the program is ended.
//   display_bench run COMMAND...     a comparison run: COMMAND opens the
//       window with the first path, FOLDER/a, in the first box and the focus
//       in the second; the second path is typed as FOLDER/b (End, BackSpace,
//       "b"), Enter goes to the compare button, and the Enter that presses
//       it is timed until the window's last paint, while pings go every
//       20 ms and an exposure every 100 ms. Prints the time first, which
//       bench/run reads, then the process's memory before the Enter and at
//       its peak, the longest answer to either, the longest of each, and
//       the start-up figures.
//   display_bench runs COUNT FOLDER PAIR... -- COMMAND...   runs back to
//       back through the window, counting those whose end it did not show
//       (RunsStress.h).
// The window is the one named "Ровнемер"; the process is the one its
// _NET_WM_PID names (under Wine not the command's own), else the command.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ProgramUnderTest.h"
#include "RunsStress.h"
#include "XDisplay.h"

using namespace bench;

namespace {

constexpr std::chrono::milliseconds kStartQuiet{300};  // no paint for this long: the window is painted
constexpr std::chrono::milliseconds kRunQuiet{1500};   // and after a run, with the process idle

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "runs") == 0) return runStress(argc - 2, argv + 2);
    if (argc < 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "run") != 0)) {
        std::fprintf(stderr, "usage: %s start COMMAND...\n       %s run COMMAND...\n       %s runs %s\n", argv[0],
                     argv[0], argv[0], kRunsUsage);
        return 2;
    }
    const bool run = std::strcmp(argv[1], "run") == 0;
    Display display;
    const Clock::time_point started = Clock::now();
    const pid_t child = startCommand(argv + 2);
    if (!display.waitForWindow(std::chrono::seconds(60))) fail("no window came");
    waitUntilQuiet(display, kStartQuiet, 0, false, std::chrono::seconds(60));
    const double mappedMs = msBetween(started, display.mapped());
    const double paintedMs = msBetween(started, *display.lastPaint());
    if (!run) {
        std::printf(
            "%.1f ms to the painted window, %.1f ms to its mapping, %.1f ms from the mapping to the last paint\n",
            paintedMs, mappedMs, paintedMs - mappedMs);
        endCommand(child);
        return 0;
    }

    const pid_t program = display.windowPid().value_or(child);
    typeSecondPath(display);
    waitUntilQuiet(display, kStartQuiet, program, false, std::chrono::seconds(60));
    display.pump(kKeyGap);

    const long beforeKiB = statusKiB(program, "VmRSS:");
    display.forgetPaints();
    const Clock::time_point pressed = Clock::now();
    display.key(0xff0d);  // Enter on the compare button
    waitUntilQuiet(display, kRunQuiet, program, true, std::chrono::minutes(5));
    const double runMs = msBetween(pressed, *display.lastPaint());
    const long peakKiB = statusKiB(program, "VmHWM:");
    Clock::time_point longestSent = pressed;
    const double longestPingMs = display.longestPingMs(longestSent);
    const double longestExposureMs = display.longestExposureMs();
    std::printf(
        "%.1f ms from Enter to the last paint; memory before %ld KiB, peak %ld KiB; longest answer %.1f ms;"
        " the window manager's ping's %.1f ms (of %zu, sent %.0f ms after the Enter), an exposure's %.1f ms;"
        " start-up %.1f ms to the painted window, %.1f ms to its mapping\n",
        runMs, beforeKiB, peakKiB, std::max(longestPingMs, longestExposureMs), longestPingMs, display.pings(),
        msBetween(pressed, longestSent), longestExposureMs, paintedMs, mappedMs);
    endCommand(child);
    return 0;
}
