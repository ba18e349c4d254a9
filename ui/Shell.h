#pragma once
// The application shell's start-up, up to the event loop.

#include "Unit1.h"

// Gives the application the program's title and icon, and creates the main
// window.
TForm1& startUp(toolkit::TApplication& application);
