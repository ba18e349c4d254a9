#pragma once
// The program's command line: rovnemer [FIRST [SECOND]]. Read before the
// window is made; the toolkit has taken its own options out by then.

#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    enum class Action {
        Start,    // show the window with `paths`
        Help,     // tell how to use the program
        Version,  // tell the program's name and version
        Misused,  // tell `problem`, and how to ask for help
    };
    Action action = Action::Start;
    std::vector<std::string> paths;  // Start: none, one or two, as given
    std::string problem;             // Misused: what is wrong, for the user
};

// The arguments after the program's name, as bytes. "--help" or "-h" and
// "--version" are answered wherever they stand before "--", whatever else
// is given; "--" ends the options, so that a path can begin with "-"; a lone
// "-" is a path. Any other argument that begins with "-" is an unknown
// option, and more than two paths are too many.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What the program tells the user for each action but Start.
std::string helpText();
std::string versionText();
std::string misuseText(std::string_view problem);
