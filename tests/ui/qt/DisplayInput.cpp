/*
 * Each call runs xdotool through the shell and waits for it; a failed command fails the test
 * without stopping it.
 */
#include "DisplayInput.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The text as one word of the shell.
std::string quoted(std::string_view text) {
    std::string word = "'";
    // Single quotes cannot hold a quote, so it closes them, adds an escaped one and reopens: a'b
    // becomes 'a'\''b'.
    for (const char byte : text) word += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
    return word + "'";
}

void xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments;
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command << " failed";
}

}  // namespace

// Behind --, text that begins with a dash is not taken for an option.
void typeOnDisplay(std::string_view utf8) { xdotool("type --delay 0 -- " + quoted(utf8)); }

void pressOnDisplay(std::string_view keys) { xdotool("key -- " + quoted(keys)); }

void clickOnDisplay(int x, int y, int button) {
    // --sync holds the click back until the pointer has moved.
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}
