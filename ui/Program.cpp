// The program's start: the command line, the title, the main window, the
// event loop, the end; or, for --report, the run without a window.

#include <optional>

#include "CommandLine.h"
#include "Report.h"
#include "Shell.h"

namespace {

using toolkit::StartMessage;

constexpr int kCouldNotTell = 1;  // the help or the version could not be written
constexpr int kMisused = 2;

// Tells the user what the command line asks for instead of the window, and
// gives the exit code; nothing for a start.
std::optional<int> answer(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Start:
    case CommandLine::Action::Report: return std::nullopt;
    case CommandLine::Action::Help:
        return toolkit::tellAtStart(helpText(), StartMessage::Information, kTitle) ? 0 : kCouldNotTell;
    case CommandLine::Action::Version:
        return toolkit::tellAtStart(versionText(), StartMessage::Information, kTitle) ? 0 : kCouldNotTell;
    case CommandLine::Action::Misused:
        toolkit::tellAtStart(misuseText(line.problem), StartMessage::Problem, kTitle);
        return kMisused;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    toolkit::prepareProcess();
    // Help and version are answered before the toolkit starts, so that they
    // need no display; the toolkit's own options never take their names.
    // Where the toolkit could not start for want of a display, a wrong
    // command line is answered before it too, as it reads with the toolkit's
    // options among its unknown ones: it could not be shown otherwise.
    const CommandLine early = parseCommandLine(toolkit::programArguments(argc, argv));
    // A report, and all that its command line asks besides, needs no
    // toolkit, no window and no display.
    if (early.withoutWindow) return answerWithoutWindow(early);
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version ||
        (early.action == CommandLine::Action::Misused && !toolkit::toolkitCanStart(argc, argv)))
        return *answer(early);

    toolkit::TApplication application(argc, argv);
    CommandLine line = parseCommandLine(toolkit::programArguments(argc, argv));
    if (const std::optional<int> exitCode = answer(line)) application.halt(*exitCode);
    [[maybe_unused]] TForm1& form = startUp(application, std::move(line.paths));
#ifdef ROVNEMER_WITHOUT_MARKS
    form.findMarks(false);  // built so for a benchmark: what finding the marks costs
#endif
    application.run();
    application.halt(0);
}
