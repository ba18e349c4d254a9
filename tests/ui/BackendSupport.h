#pragma once
// What every backend's tests provide, so that tests of the shell can be
// written once for all backends.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/TApplication.h"

class TForm1;

// Shows a started main window and waits until it is active and drawn.
void showAndSettle(TForm1& form);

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

// How the backend shows a shown window on the screen, in the screen's own
// pixels: how many of them a designed pixel takes, the size of the client
// area, a control's place in it, and for a label, button or check box the
// room that its text needs beside the room that the control gives it.
double shownScale(const toolkit::TForm& form);
toolkit::Size shownClientSize(const toolkit::TForm& form);
toolkit::Bounds shownPlace(const toolkit::TForm& form, std::string_view control);
struct TextRoom {
    int needed = 0;
    int given = 0;
};
TextRoom shownTextRoom(const toolkit::TForm& form, std::string_view control);
