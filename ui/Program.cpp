// The program's start: the command line, the title, the main window, the
// event loop, the end.

#include <optional>

#include "CommandLine.h"
#include "Shell.h"

namespace {

using toolkit::StartMessage;

// Tells the user what the command line asks for instead of the window, and
// gives the exit code; nothing for a start.
std::optional<int> answer(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Start: return std::nullopt;
    case CommandLine::Action::Help: toolkit::tellAtStart(helpText(), StartMessage::Information, kTitle); return 0;
    case CommandLine::Action::Version: toolkit::tellAtStart(versionText(), StartMessage::Information, kTitle); return 0;
    case CommandLine::Action::Misused:
        toolkit::tellAtStart(misuseText(line.problem), StartMessage::Problem, kTitle);
        return 2;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    toolkit::prepareProcess();
    // Help and version are answered before the toolkit starts, so that they
    // need no display; the toolkit's own options never take their names.
    const CommandLine early = parseCommandLine(toolkit::programArguments(argc, argv));
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version)
        return *answer(early);

    toolkit::TApplication application(argc, argv);
    CommandLine line = parseCommandLine(toolkit::programArguments(argc, argv));
    if (const std::optional<int> exitCode = answer(line)) application.halt(*exitCode);
    startUp(application, std::move(line.paths));
    application.run();
    application.halt(0);
}
