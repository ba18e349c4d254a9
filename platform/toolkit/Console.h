#pragma once
// The standard output and error of the program where it runs without any
// window, from a terminal or a script: what it needs of the process for
// that, and the bytes it writes there. Given by the backend the program
// links, but for ConsoleOutput and failConsoleWrite, which are the
// toolkit's own.

#include <string>
#include <string_view>

namespace toolkit {

enum class ConsoleStream { Output, Errors };

// The exit code of a run that Ctrl+C ended, where the program ends itself:
// what a shell reports for a program that the interrupt ended.
inline constexpr int kInterruptedExitCode = 130;

// Readies the process for a run without a window, before anything of it is
// written or read; once in a process. On Linux a write to a pipe that nobody
// reads any more fails instead of ending the program, and Ctrl+C ends it as
// the interrupt does. On Windows the program takes the console of the one
// that started it, where there is one, so that Ctrl+C there ends this one
// too (with kInterruptedExitCode); it writes to the handles it was given,
// and where it was given none, to that console, which is also its standard
// input then.
void prepareConsoleRun();

// The system's line end: "\n", or "\r\n" on Windows.
std::string_view consoleLineEnd();

// Writes all of `bytes` to the stream as they are, or raises what
// failConsoleWrite raises. A Windows console, which shows characters, not
// bytes, is given the characters of the bytes read as UTF-8: a character is
// not to be split between two calls.
void writeToConsole(ConsoleStream stream, std::string_view bytes);

// Raises an Exception that says that the text could not be written, and
// why, in the system's words.
[[noreturn]] void failConsoleWrite(std::string_view reason);

// Writes `text` to the standard error as far as it can: where even that
// fails, there is nobody to tell.
void tellOnStandardError(std::string_view text) noexcept;

// Bytes for a standard stream, gathered and written in pieces, so that many
// short texts cost few system calls; a text longer than a piece is written
// as it is, not copied. Each text goes whole into one call of
// writeToConsole.
class ConsoleOutput {
public:
    explicit ConsoleOutput(ConsoleStream stream);
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    // Raises as writeToConsole does, for this text or for what came before.
    void write(std::string_view bytes);
    // Writes what is gathered. Raises as writeToConsole does.
    void flush();

private:
    ConsoleStream stream_;
    std::string gathered_;  // not yet written; shorter than a piece
};

}  // namespace toolkit
