#pragma once
// Input through the X server, as the keyboard and the mouse give it: it
// waits in the program's queue until the program reads it, which is how a
// user's input comes during a run that is still short. For tests on a real
// display (xcb), through xdotool.

#include <string>
#include <string_view>

// Types the text, key by key.
void typeOnDisplay(std::string_view utf8);
// Presses the keys, as xdotool names them ("ctrl+o", "Return").
void pressOnDisplay(std::string_view keys);
// Clicks with the button (1 the left, 3 the right) at the place of the
// screen.
void clickOnDisplay(int x, int y, int button);
