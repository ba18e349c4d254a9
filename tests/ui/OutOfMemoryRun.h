#pragma once
// What the bad-input tests of both programs do alike: a run on files too
// large for the memory there is, then a run of small files, both as a user
// makes them, and what the window showed.

#include <string>
#include <vector>

#include "WindowDriver.h"

struct OutOfMemorySeen {
    std::vector<ErrorBox> boxes;  // of the large run
    bool panesShown = false;      // the panes held what they could: a line each at most
    bool smallRunRight = false;   // the run of small files gave its right result
};

OutOfMemorySeen runTooLargeThenSmall(WindowDriver& window, const std::string& first, const std::string& second);

// Writes what was seen to the standard error, for the test that runs the
// case in a child process to match: a line "box: TEXT" for each box, then
// "boxes=N panes=0|1 small run=0|1 idle=yes|no".
void reportSeen(const OutOfMemorySeen& seen, double idleSeconds);

inline constexpr const char* kOneOutOfMemoryBox = "box: Out of memory\\.\nboxes=1 panes=1 small run=1 idle=yes";
