#pragma once
// Files of the program's that are built into it.

#include <string_view>

namespace embedded {

// The main window's description (Unit1.form.json).
std::string_view unit1Form();
// The program's icon, a 32x32 XPM picture (MAINICON.xpm).
std::string_view mainIcon();

}  // namespace embedded
