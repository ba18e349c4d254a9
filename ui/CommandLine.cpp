/*
 * Turns the arguments into one CommandLine in two stages: a single pass collects paths and flags
 * and remembers the first request and the first unknown option, then a chain of checks picks the
 * action. Nothing is reported during the pass, so a later --report still decides where an earlier
 * mistake is told. The remaining functions only build the texts, each ending in a line feed.
 */
#include "CommandLine.h"

#include <optional>

namespace {

constexpr std::size_t kMostPaths = 2;

// The size test comes first, so an empty argument counts as a path and its first character is not
// read.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

bool asksForHelp(std::string_view argument, HelpSwitches switches) {
    return argument == "--help" || argument == "-h" || (switches == HelpSwitches::DashesAndSlash && argument == "/?");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, HelpSwitches switches) {
    CommandLine line;
    std::optional<CommandLine::Action> asked;  // the first help or version asked for
    std::string unknown;                       // the first unknown option
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Tested before the path branch, since "/?" does not begin with "-" and would otherwise be
        // stored as a path.
        if (!optionsEnded && asksForHelp(argument, switches)) {
            // value_or keeps an earlier request: "--version --help" stays Version.
            asked = asked.value_or(CommandLine::Action::Help);
        } else if (optionsEnded || !isOption(argument)) {
            line.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--version") {
            asked = asked.value_or(CommandLine::Action::Version);
        } else if (argument == "--report" || argument == "-r") {
            line.withoutWindow = true;
        } else if (argument == "--lines") {
            line.lines = true;
        } else if (unknown.empty()) {
            unknown = argument;
        }
    }
    // withoutWindow is carried over so that the caller can still tell the problem on the standard
    // streams; the paths are dropped.
    const auto misused = [&line](std::string problem) {
        return CommandLine{CommandLine::Action::Misused, {}, std::move(problem), false, line.withoutWindow};
    };
    const std::string count = std::to_string(line.paths.size());
    // Comes before the misuse checks, so "--help --bogus" gives the help.
    if (asked) return {*asked, {}, {}, false, line.withoutWindow};
    if (!unknown.empty()) return misused("неизвестный параметр «" + unknown + "»");
    if (line.paths.size() > kMostPaths) return misused("больше двух путей (" + count + "): сравниваются два файла");
    if (line.lines && !line.withoutWindow) return misused("--lines действует только вместе с --report");
    // Together with the check for more than two, this leaves a report exactly two paths, which the
    // run reads by index; "--report a" is misused with a count of 1.
    if (line.withoutWindow && line.paths.size() < kMostPaths)
        return misused("меньше двух путей (" + count + "): с --report сравниваются два файла");
    if (line.withoutWindow) line.action = CommandLine::Action::Report;
    return line;
}

std::string helpText(HelpSwitches switches) {
    const std::string helpNames = switches == HelpSwitches::DashesAndSlash ? "/?, -h, --help" : "-h, --help";
    return "Использование:\n"
           "rovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]\n"
           "rovnemer --report [--lines] ПЕРВЫЙ ВТОРОЙ\n"
           "Сравнивает два текстовых файла построчно.\n"
           "\n"
           "С одним путём окно открывается с ним\n"
           "в поле первого файла; с двумя путями\n"
           "программа сразу сверяет эти файлы.\n"
           "\n"
           "С --report окна нет: в стандартный\n"
           "вывод идут номера различных строк,\n"
           "число расхождений и число строк.\n"
           "Код выхода: 0 — расхождений нет,\n"
           "1 — они есть, 2 — ошибка.\n"
           "С --lines перед этим идёт каждая\n"
           "различная пара: «N < ДЛИНА строка»\n"
           "из первого файла, «N > ДЛИНА строка»\n"
           "из второго; ДЛИНА — в байтах.\n"
           "\n" +
           helpNames +
           "\n"
           "    показать эту справку и выйти\n"
           "--version\n"
           "    показать версию и выйти\n"
           "-r, --report\n"
           "    сверить без окна и вывести отчёт\n"
           "--lines\n"
           "    с --report: и различные пары строк\n"
           "--\n"
           "    дальше только пути, даже с «-» впереди\n";
}

// The literals are joined at compile time, so ROVNEMER_VERSION has to be a string literal.
std::string versionText() { return "Ровнемер " ROVNEMER_VERSION "\n"; }

std::string misuseText(std::string_view problem) {
    return "rovnemer: " + std::string(problem) + "\nСправка: rovnemer --help\n";
}
