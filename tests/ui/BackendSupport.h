#pragma once
// What every backend's tests provide, so that tests of the shell can be
// written once for all backends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/TApplication.h"

class TForm1;

// A new application object.
std::unique_ptr<toolkit::TApplication> startApplication();

// Reads the next message box as soon as it shows, writes it to the standard
// error as "[box caption=... text=... owner=none|some icon=stop|other]",
// and dismisses it with Enter.
void reportNextBoxOnStandardError();

// The ways a user asks the main window to close, each done as the system
// does it once the event loop runs.
struct WayToClose {
    std::string name;
    std::function<void(TForm1&)> start;
};
std::vector<WayToClose> waysToClose();
