#pragma once
// The program where it runs without a window, from a terminal or a script:
// the comparison told on the standard output, and what its command line
// asks besides told on the standard streams, never in a window.

#include "CommandLine.h"

// Answers a command line that asked for --report, and gives the exit code:
// for a run 0 when no line differs, 1 when some do, 2 when a file could not
// be read or the report could not be written (what went wrong is told on
// the standard error then); 0 for help and version told, 1 where they could
// not be; 2 for a wrong command line.
int answerWithoutWindow(const CommandLine& line);
