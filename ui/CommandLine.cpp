/*
 * Sorts the arguments into one CommandLine in a single pass and words the texts that answer it.
 * Help and version return from inside the loop, while an unknown option is only remembered, so a
 * later "--help" still wins over it. Misuse is judged after the loop, an unknown option ahead of
 * too many paths.
 */
#include "CommandLine.h"

namespace {

constexpr std::size_t kMostPaths = 2;

// An empty argument fails the size test before its first character is read, so it counts as a
// path.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

bool asksForHelp(std::string_view argument, HelpSwitches switches) {
    return argument == "--help" || argument == "-h" || (switches == HelpSwitches::DashesAndSlash && argument == "/?");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, HelpSwitches switches) {
    CommandLine line;
    std::string unknown;  // the first unknown option
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && asksForHelp(argument, switches)) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (optionsEnded || !isOption(argument)) {
            // Tested ahead of "--", so a second one is a path: "-- -- a" gives the paths "--" and
            // "a".
            line.paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--version") {
            return {CommandLine::Action::Version, {}, {}};
        } else if (unknown.empty()) {
            unknown = argument;
        }
    }
    // Returns a fresh result, so paths gathered before the mistake was found are dropped.
    if (!unknown.empty()) return {CommandLine::Action::Misused, {}, "неизвестный параметр «" + unknown + "»"};
    if (line.paths.size() > kMostPaths)
        return {CommandLine::Action::Misused,
                {},
                "больше двух путей (" + std::to_string(line.paths.size()) + "): сравниваются два файла"};
    return line;
}

std::string helpText(HelpSwitches switches) {
    const std::string helpNames = switches == HelpSwitches::DashesAndSlash ? "/?, -h, --help" : "-h, --help";
    return "Использование:\n"
           "rovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]\n"
           "Сравнивает два текстовых файла построчно.\n"
           "\n"
           "С одним путём окно открывается с ним\n"
           "в поле первого файла; с двумя путями\n"
           "программа сразу сверяет эти файлы.\n"
           "\n" +
           helpNames +
           "\n"
           "    показать эту справку и выйти\n"
           "--version\n"
           "    показать версию и выйти\n"
           "--\n"
           "    дальше только пути, даже с «-» впереди\n";
}

// The literals join at compile time, so ROVNEMER_VERSION must itself be a string literal.
std::string versionText() { return "Ровнемер " ROVNEMER_VERSION "\n"; }

std::string misuseText(std::string_view problem) {
    return "rovnemer: " + std::string(problem) + "\nСправка: rovnemer --help\n";
}
