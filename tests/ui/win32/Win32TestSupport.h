#pragma once
// What the tests of the program's window on the Windows backend share,
// beside the backend's input (Win32Input.h): the window started as the
// program starts it, and what every backend's window tests ask
// (ui/BackendSupport.h).

#include "toolkit/win32/Win32Input.h"
#include "ui/BackendSupport.h"

class TForm1;

// The program's main window, started through the shell's start-up, shown
// and active.
struct StartedWindow {
    StartedWindow();
    std::unique_ptr<toolkit::TApplication> application;
    TForm1& form;
};
