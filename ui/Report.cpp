#include "Report.h"

#include <new>

#include "ReportResults.h"
#include "comparison/CompareFiles.h"
#include "platform/errors/Exception.h"
#include "platform/toolkit/Console.h"
#include "platform/toolkit/ErrorBoxText.h"

namespace {

using toolkit::ConsoleStream;

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;
constexpr int kCouldNotTell = 1;  // the help or the version could not be written

// The program's texts end their lines with "\n"; the system's line end is
// given them.
std::string withLineEnds(std::string_view text) {
    std::string ended;
    for (const char character : text) {
        if (character == '\n') {
            ended += toolkit::consoleLineEnd();
        } else {
            ended += character;
        }
    }
    return ended;
}

void tellProblem(std::string_view problem) {
    toolkit::tellOnStandardError(withLineEnds("rovnemer: " + std::string(problem) + "\n"));
}

int tell(std::string_view text) {
    try {
        toolkit::writeToConsole(ConsoleStream::Output, withLineEnds(text));
        return 0;
    } catch (const Exception& error) {
        tellProblem(error.message());
        return kCouldNotTell;
    }
}

// The file a failure concerns, as the user gave it.
std::string fileName(const std::string& path) { return path.empty() ? "стандартный ввод" : path; }

// Compares the two files into the report, and writes it out; raises what
// the run or the writing raised. The lines found before a file failed stay
// written, as a window's panes keep them.
int compare(const CommandLine& line, toolkit::ConsoleOutput& output) {
    ReportResults results(output, toolkit::consoleLineEnd(), line.lines);
    comparison::TextLineReader first, second;
    try {
        comparison::compareFiles(first, second, line.paths[0], line.paths[1], results.places());
    } catch (const EInOutError&) {
        try {
            output.flush();
        } catch (const Exception&) {
            // The file's failure is the one to tell.
        }
        throw;
    }
    results.finish();
    output.flush();
    return results.differencesFound() ? kDifferent : kSame;
}

int report(const CommandLine& line) {
    toolkit::ConsoleOutput output(ConsoleStream::Output);
    try {
        return compare(line, output);
    } catch (const EInOutError& error) {
        tellProblem(fileName(error.path()) + ": " + toolkit::errorBoxText(error.message()));
    } catch (const std::bad_alloc& error) {
        tellProblem(toolkit::errorBoxText(toolkit::errorMessage(error)));
    } catch (const std::exception& error) {
        tellProblem(toolkit::errorMessage(error));
    }
    return kTrouble;
}

}  // namespace

int answerWithoutWindow(const CommandLine& line) {
    toolkit::prepareConsoleRun();
    switch (line.action) {
    case CommandLine::Action::Report: return report(line);
    case CommandLine::Action::Help: return tell(helpText());
    case CommandLine::Action::Version: return tell(versionText());
    case CommandLine::Action::Misused:
    case CommandLine::Action::Start: break;
    }
    toolkit::tellOnStandardError(withLineEnds(misuseText(line.problem)));
    return kTrouble;
}
