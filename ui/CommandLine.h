#pragma once
// The program's command line: rovnemer [FIRST [SECOND]], or rovnemer
// --report [--lines] FIRST SECOND for a run without a window. Read before
// the window is made; the toolkit has taken its own options out by then.

#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    enum class Action {
        Start,    // show the window with `paths`
        Report,   // compare the two `paths` without a window, and tell the result
        Help,     // tell how to use the program
        Version,  // tell the program's name and version
        Misused,  // tell `problem`, and how to ask for help
    };
    Action action = Action::Start;
    std::vector<std::string> paths;  // Start: none, one or two, as given; Report: two
    std::string problem;             // Misused: what is wrong, for the user
    bool lines = false;              // Report: each differing pair too
    // "--report" was given: whatever the action, it is told on the standard
    // streams alone, as a script that started the program reads them, and
    // never in a window.
    bool withoutWindow = false;
};

// How the system the program runs on asks for help: Windows programs take
// "/?" as well, which elsewhere is a path like any other.
enum class HelpSwitches { Dashes, DashesAndSlash };
#ifdef _WIN32
inline constexpr HelpSwitches kSystemHelpSwitches = HelpSwitches::DashesAndSlash;
#else
inline constexpr HelpSwitches kSystemHelpSwitches = HelpSwitches::Dashes;
#endif

// The arguments after the program's name, as bytes. "--help" or "-h" (and
// "/?" where the system has it) and "--version" are answered wherever they
// stand before "--", whatever else is given; "--" ends the options, so that
// a path can begin with "-"; a lone "-" is a path. "--report" (or "-r")
// asks for a run without a window, of exactly two paths, and "--lines" is
// taken with it alone. Any other argument that begins with "-" is an
// unknown option, and more than two paths are too many.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, HelpSwitches switches = kSystemHelpSwitches);

// What the program tells the user for each action but Start. The help lays
// each option out on a line of its own and its meaning on the next, so that
// it reads the same in a box's proportional font as on a terminal, in lines
// short enough for the Windows program's box to show each on one row.
std::string helpText(HelpSwitches switches = kSystemHelpSwitches);
std::string versionText();
std::string misuseText(std::string_view problem);
