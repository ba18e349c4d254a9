#pragma once
// A program started from a test as a shell starts it: with a command line,
// an environment with or without a display, its standard streams on pipes,
// a terminal, a full disk or nothing; and what it wrote there and its exit
// code once it ended. Every wait is bounded: a program that runs on past it
// is killed, and the test fails.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

enum class Screen { None, Offscreen, Display };                // Display: the one the test runs on
enum class Input { Inherited, Bytes, Silent };                 // Silent: a pipe that stays open and brings nothing
enum class Output { Pipe, Full, Closed, GonePipe, Terminal };  // GonePipe: whose reader has gone
enum class Errors { Pipe, Terminal };

struct Started {
    std::vector<std::string> arguments;
    Screen screen = Screen::None;
    Output output = Output::Pipe;
    Errors errors = Errors::Pipe;
    Input input = Input::Inherited;
    std::string inputBytes = {};                // Input::Bytes: what the pipe holds before its writer goes
    std::vector<std::string> environment = {};  // added to the test's own, less its display
    std::vector<std::string> program = {};      // what is started with the arguments; empty: the Linux program
};

struct Ended {
    int exitCode = -1;  // 128 and the signal's number where a signal ended it, as a shell tells it
    std::string output;
    std::string errors;
};

// Runs the program as `started` says; `whileRunning`, given its process id,
// runs beside it.
Ended runProgram(const Started& started, const std::function<void(pid_t)>& whileRunning = {});
