// The Linux program started as a user starts it, with a command line: what
// it tells, where, and with which exit code; with no display, on Qt's
// offscreen platform, and (the *OnDisplay tests) on a virtual X display.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "StartedProgram.h"

namespace {

// What a command reads out, and whether it succeeded.
std::pair<bool, std::string> run(const std::string& command) {
    // Only the standard output is collected. For a pipeline, pclose reports the status of its last
    // command, so a failure further left shows merely as missing output.
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {false, ""};
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    return {::pclose(pipe) == 0, output};
}

}  // namespace

// Each case is one start that must end by itself, since nothing here would close a window. "/?"
// with "a" and "b" counts as three paths, and so does everything behind "--".
TEST(ProgramCommandLine, TellsWhatItIsAskedOrWhatIsWrongAndDoesNotStart) {
    struct Case {
        const char* name;
        Started started;
        int exitCode;
        const char* output;  // a part of it; null: nothing
        const char* errors;  // a part of it; null: nothing
    };
    const char* const kWriteError = "rovnemer: не удалось вывести текст: ";
    // clang-format off
    const Case cases[] = {
        {"--help without a display", {{"--help"}}, 0, "Использование:\nrovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]", nullptr},
        {"-h", {{"-h"}}, 0, "\n--version\n", nullptr},
        {"/? is no help here", {{"/?", "a", "b"}, Screen::None}, 2, nullptr, "больше двух путей (3)"},
        {"--version without a display", {{"--version"}}, 0, "Ровнемер " ROVNEMER_VERSION "\n", nullptr},
        {"--version behind a toolkit option", {{"-platform", "minimal", "--version"}}, 0, "Ровнемер", nullptr},
        {"--help to a full disk", {{"--help"}, Screen::None, Output::Full}, 1, nullptr, kWriteError},
        {"--version to a full disk", {{"--version"}, Screen::None, Output::Full}, 1, nullptr, kWriteError},
        {"--version to a closed output", {{"--version"}, Screen::None, Output::Closed}, 1, nullptr, kWriteError},
        {"an unknown option without a display", {{"a.txt", "--bogus"}}, 2, nullptr,
         "rovnemer: неизвестный параметр «--bogus»\n"},
        {"three paths without a display", {{"a", "b", "c"}}, 2, nullptr, "больше двух путей (3)"},
        {"an unknown option offscreen", {{"a.txt", "--bogus"}, Screen::Offscreen}, 2, nullptr,
         "rovnemer: неизвестный параметр «--bogus»\n"},
        {"three paths offscreen", {{"a", "b", "c"}, Screen::Offscreen}, 2, nullptr, "больше двух путей (3)"},
        {"a toolkit option is no path", {{"-platform", "offscreen", "a", "b", "c"}, Screen::Offscreen}, 2, nullptr,
         "больше двух путей (3)"},
        {"the toolkit's platform that needs no display", {{"-platform", "offscreen", "a", "b", "c"}}, 2, nullptr,
         "больше двух путей (3)"},
        {"after --, not even the toolkit's options", {{"--", "-platform", "xcb", "a"}, Screen::Offscreen}, 2, nullptr,
         "больше двух путей (3)"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Names the case in each failure reported from this round of the loop.
        SCOPED_TRACE(c.name);
        const Ended ended = runProgram(c.started);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.errors;
        if (c.output) {
            EXPECT_NE(ended.output.find(c.output), std::string::npos) << ended.output;
        } else {
            // For Output::Full and Output::Closed nothing writes to the pipe, so this holds by
            // itself; the exit code and the error text carry those cases.
            EXPECT_EQ(ended.output, "");
        }
        if (c.errors) {
            EXPECT_NE(ended.errors.find(c.errors), std::string::npos) << ended.errors;
            // Exit code 2 marks a wrong command line, which must also point to the help; a failed
            // write ends with 1 and is not checked for that.
            if (c.exitCode == 2) {
                EXPECT_NE(ended.errors.find("Справка: rovnemer --help"), std::string::npos);
            }
        } else {
            EXPECT_EQ(ended.errors, "");
        }
    }
}

// Started from a desktop, as "Open with" on three files starts it, the
// program's standard error goes to a log: the problem is shown in a box too,
// and the program ends once the box is dismissed.
TEST(ProgramCommandLineOnDisplay, ShowsAWrongCommandLineInABoxWhereTheErrorsGoToNoTerminal) {
    bool boxShown = false;
    const Ended ended = runProgram({{"a.txt", "b.txt", "c.txt"}, Screen::Display}, [&](pid_t program) {
        const std::string id = std::to_string(program);
        // Waits up to 20 seconds for a window of this process titled exactly so. `found` is the
        // status of head, not of xdotool, so an empty answer has to be checked as well.
        auto [found, window] =
            run("timeout 20 xdotool search --sync --pid " + id + " --name '^Ровнемер$' 2>/dev/null | head -n 1");
        while (!window.empty() && window.back() == '\n') window.pop_back();
        boxShown = found && !window.empty();
        // Dismissing the box is what lets the program end; left open, it would hold the program
        // until the kill.
        if (boxShown) run("xdotool windowfocus --sync " + window + " key Return");
    });
    EXPECT_TRUE(boxShown) << "no box named Ровнемер";
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_NE(ended.errors.find("больше двух путей (3)"), std::string::npos) << ended.errors;
}

// Started from a terminal, it says so there alone and ends at once.
TEST(ProgramCommandLineOnDisplay, TellsAWrongCommandLineOnTheTerminalAlone) {
    // Nobody dismisses a box in this test: had one come up, the program would run past the bound,
    // be killed and miss exit code 2.
    const Ended ended = runProgram({{"--bogus"}, Screen::Display, Output::Pipe, Errors::Terminal});
    EXPECT_EQ(ended.exitCode, 2);
    // Looks for the words without a line end, because a terminal by default turns "\n" into
    // "\r\n".
    EXPECT_NE(ended.errors.find("неизвестный параметр «--bogus»"), std::string::npos) << ended.errors;
}
