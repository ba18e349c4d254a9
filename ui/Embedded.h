#pragma once
// Files of the program's that are built into it.

#include <string_view>

namespace embedded {

// The main window's description (Unit1.form.json).
std::string_view unit1Form();
// The program's icon, as PNG images of 16 to 256 pixels
// (packaging/icons/rovnemer-*.png).
std::string_view mainIcon16();
std::string_view mainIcon24();
std::string_view mainIcon32();
std::string_view mainIcon48();
std::string_view mainIcon64();
std::string_view mainIcon128();
std::string_view mainIcon256();

}  // namespace embedded
