#pragma once
// Runs back to back through a program's real window, from outside, counting
// those whose end the window did not show. COMMAND opens the window as for
// `display_bench run` (FOLDER/a in the first path box); FOLDER/a and
// FOLDER/b are made links to each pair's files in turn, so that the path
// boxes read the same for every pair. A run goes as a user's does: a click
// on the status, Tab, Tab, End, BackSpace and "b" retype the second path,
// which clears the results; Enter walks to the compare button and Enter
// presses it; during the run the status is clicked and a key pressed, and
// the window manager's pings go every 20 ms throughout. The pauses between
// keys and the moments of the input during a run differ from run to run.
// The first run of each pair reads its files as they are and is waited out
// until the window is at rest: what it shows then is the pair's end. A
// later run's end was shown when the window shows exactly that within ten
// seconds; else it was missed, where the process read the pair's first file
// (otherwise the run did not start). A pair given with --slow hands its
// first file (at most 64 KiB) over through a FIFO in its later runs, 470 to
// 540 ms after the Enter: the run ends just as the window turns it to the
// busy look, or just after, and must end as the short run did.
//
// Prints a line for each run whose end was missed or that did not start,
// then, last, how many ends were missed, of how many runs, which bench/run
// reads, how many did not start, the longest ping answer and the time.

namespace bench {

inline constexpr char kRunsUsage[] = "COUNT FOLDER [--slow] FIRST SECOND [[--slow] FIRST SECOND]... -- COMMAND...";

// The arguments after "runs"; the exit status.
int runStress(int argc, char** argv);

}  // namespace bench
