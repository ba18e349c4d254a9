#pragma once
// The application shell's start-up, up to the event loop.

#include "Unit1.h"

// The program's name, its title and the caption of its boxes.
inline constexpr std::string_view kTitle = "Ровнемер";

// Gives the application the program's title and icon, and creates the main
// window, which takes the paths the program was started with when it first
// shows.
TForm1& startUp(toolkit::TApplication& application, std::vector<std::string> startPaths = {});
