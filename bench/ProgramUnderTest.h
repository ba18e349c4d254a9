#pragma once
// The program whose window display_bench measures: started as a process
// group of its own, which is ended with it, and brought to where a run
// begins.

#include <sys/types.h>

#include <chrono>

#include "XDisplay.h"

namespace bench {

// Wine may miss keys sent back to back while its window takes the focus.
inline constexpr std::chrono::milliseconds kKeyGap{150};

pid_t startCommand(char** command);
void endCommand(pid_t child);

// With the window started on FOLDER/a in its first path box and the focus
// in the second: gives the window the focus, types FOLDER/b over the
// second path (End, BackSpace, "b") and Enter, which takes the focus to
// the compare button.
void typeSecondPath(Display& display);

}  // namespace bench
