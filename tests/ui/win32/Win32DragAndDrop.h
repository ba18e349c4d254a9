#pragma once
// Files and data dragged onto a window as another program drags them: an
// HDROP as the system builds it for WM_DROPFILES, and a drag through the
// system's drag and drop, with data and a source of the test's own.

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "ui/WindowDriver.h"

// An HDROP of `files` (UTF-8), dropped at `clientPoint` of the window it is
// posted to; the window frees it.
HGLOBAL newDropFiles(const std::vector<std::string>& files, POINT clientPoint);

// Drags `what` with the system's drag and drop from the spot where the mouse
// is to `screenPoint`, as if a button were held, and then drops it there or
// takes it away. Returns the effect the window under the spot answered
// last: DROPEFFECT_NONE when it refused.
DWORD dragWithTheSystem(const Dragged& what, POINT screenPoint, bool drop);
