/*
 * Checks how parseCommandLine turns arguments into an action, paths and a problem text, and what
 * the help, version and misuse texts say. Two tables drive the parser, one for command lines that
 * may open a window and one for reports. Each row runs under its own trace name, so a failure
 * tells which case broke. Problems are matched by a part of their text, which leaves the wording
 * around it free. The other tests read the finished texts, one of them walking the help line by
 * line to check its layout.
 */
#include <gtest/gtest.h>

#include "ui/CommandLine.h"

using Action = CommandLine::Action;
using Arguments = std::vector<std::string>;

namespace {

// The characters of UTF-8 text: its bytes that begin one.
std::size_t characters(const std::string& text) {
    // A UTF-8 continuation byte has the top bits 10, so masking it with 0xC0 gives 0x80 and it is
    // not counted. "Ж" is D0 96: D0 gives C0 and counts, 96 gives 80 and does not, which makes one
    // character.
    std::size_t count = 0;
    for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

}  // namespace

TEST(CommandLine, PathsOptionsAndMistakes) {
    // Rows fill these fields in order, so a row that sets switches must also give problem before
    // it.
    struct Case {
        const char* name;
        Arguments arguments;
        Action action;
        Arguments paths;
        const char* problem = "";  // a part of it
        HelpSwitches switches = HelpSwitches::Dashes;
    };
    constexpr HelpSwitches kWindows = HelpSwitches::DashesAndSlash;
    // The rows fix the order of precedence. Help or version wins over any mistake, and the first
    // of the two wins over the other. Of several unknown options the first is named. After "--"
    // every argument is a path, even a second "--", and the separator itself is not counted: "--",
    // "a", "b", "-c" are three paths. Paths are handed over only with Start; the other actions
    // here leave them empty.
    const Case cases[] = {
        {"nothing", {}, Action::Start, {}},
        {"one path", {"a.txt"}, Action::Start, {"a.txt"}},
        {"two paths", {"a.txt", "/tmp/Файл.txt"}, Action::Start, {"a.txt", "/tmp/Файл.txt"}},
        {"a name that is no UTF-8", {"\xFF\xFE.txt"}, Action::Start, {"\xFF\xFE.txt"}},
        {"an empty path", {""}, Action::Start, {""}},
        {"a lone dash is a path", {"-"}, Action::Start, {"-"}},
        {"-- ends the options", {"--", "-a.txt", "--help"}, Action::Start, {"-a.txt", "--help"}},
        {"-- between paths", {"a", "--", "-b"}, Action::Start, {"a", "-b"}},
        {"-- alone", {"--"}, Action::Start, {}},
        {"a second -- is a path", {"--", "--"}, Action::Start, {"--"}},
        {"--help", {"--help"}, Action::Help, {}},
        {"-h", {"-h"}, Action::Help, {}},
        {"--version", {"--version"}, Action::Version, {}},
        {"help wins over what else is wrong", {"a", "b", "c", "--bogus", "--help"}, Action::Help, {}},
        {"the first of help and version", {"--version", "--help"}, Action::Version, {}},
        {"an unknown option", {"a.txt", "--bogus"}, Action::Misused, {}, "«--bogus»"},
        {"a short unknown option", {"-x", "-y"}, Action::Misused, {}, "«-x»"},
        {"three dashes", {"---"}, Action::Misused, {}, "«---»"},
        {"three paths", {"a", "b", "c"}, Action::Misused, {}, "больше двух путей (3)"},
        {"three paths after --", {"--", "a", "b", "-c"}, Action::Misused, {}, "больше двух путей (3)"},
        {"help after -- is a path", {"--", "a", "b", "--help"}, Action::Misused, {}, "больше двух путей"},
        {"/? is a path where it asks for nothing", {"/?"}, Action::Start, {"/?"}},
        {"/? asks for help on Windows", {"/?"}, Action::Help, {}, "", kWindows},
        {"/? wins over what else is wrong", {"a", "b", "c", "/?"}, Action::Help, {}, "", kWindows},
        {"/? after -- is a path", {"--", "/?"}, Action::Start, {"/?"}, "", kWindows},
        {"dashes ask for help on Windows too", {"-h"}, Action::Help, {}, "", kWindows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches decide only whether "/?" asks for help or is an ordinary path; the dashed
        // options work with both values.
        const CommandLine line = parseCommandLine(c.arguments, c.switches);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.paths, c.paths);
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
        // No row here has --report, so even help and mistakes are left to be told in a window.
        EXPECT_FALSE(line.withoutWindow);
    }
}

// With --report, everything the command line asks is told without a window.
TEST(CommandLine, AReportTakesTwoPathsAndKeepsItsAnswersOutOfAnyWindow) {
    struct Case {
        const char* name;
        Arguments arguments;
        Action action;
        Arguments paths;
        bool lines;
        const char* problem = "";  // a part of it
    };
    // The report option may stand before or after the paths. Exactly two paths are needed, and an
    // empty one counts: "-r" with two empty strings is a report, while "-r" with "a" alone is one
    // path too few. Paths and lines are filled in only for the Report action.
    const Case cases[] = {
        {"--report", {"--report", "a", "b"}, Action::Report, {"a", "b"}, false},
        {"-r after the paths", {"a", "b", "-r"}, Action::Report, {"a", "b"}, false},
        {"--lines", {"--lines", "-r", "a", "b"}, Action::Report, {"a", "b"}, true},
        {"empty paths read the standard input", {"-r", "", ""}, Action::Report, {"", ""}, false},
        {"after --, a path", {"-r", "--", "--lines", "-b"}, Action::Report, {"--lines", "-b"}, false},
        {"one path", {"-r", "a"}, Action::Misused, {}, false, "меньше двух путей (1): с --report"},
        {"no path", {"--report"}, Action::Misused, {}, false, "меньше двух путей (0)"},
        {"three paths", {"-r", "a", "b", "c"}, Action::Misused, {}, false, "больше двух путей (3)"},
        {"an unknown option", {"-r", "--bogus", "a", "b"}, Action::Misused, {}, false, "«--bogus»"},
        {"help asked with it", {"a", "--help", "-r"}, Action::Help, {}, false},
        {"version asked with it", {"-r", "--version"}, Action::Version, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.paths, c.paths);
        EXPECT_EQ(line.lines, c.lines);
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
        // Holds for mistakes, help and version too. In "a", "--help", "-r" the report option comes
        // after the help option, so the parser has to notice it even once help has been asked for.
        EXPECT_TRUE(line.withoutWindow);
    }
    // Kept out of the table because its withoutWindow is false, unlike that of every row there.
    const CommandLine linesAlone = parseCommandLine({"--lines", "a", "b"});
    EXPECT_EQ(linesAlone.action, Action::Misused);
    EXPECT_EQ(linesAlone.problem, "--lines действует только вместе с --report");
    EXPECT_FALSE(linesAlone.withoutWindow) << "the window's command line, told as it is told";
}

TEST(CommandLine, TextsTellTheUsageTheVersionAndTheWayToHelp) {
    // The line breaks on both sides make the search match a whole line of the help and not a part
    // of a longer one.
    EXPECT_NE(helpText().find("\nrovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]\n"), std::string::npos);
    EXPECT_NE(helpText().find("\n--version\n"), std::string::npos);
    EXPECT_NE(helpText().find("\nrovnemer --report [--lines] ПЕРВЫЙ ВТОРОЙ\n"), std::string::npos);
    EXPECT_NE(helpText().find("\n-r, --report\n"), std::string::npos);
    EXPECT_NE(helpText(HelpSwitches::Dashes).find("\n-h, --help\n"), std::string::npos);
    // The line for help is the one that changes with the switches: "/?" is offered only where the
    // parser accepts it.
    EXPECT_NE(helpText(HelpSwitches::DashesAndSlash).find("\n/?, -h, --help\n"), std::string::npos);
    // The version macro is a string literal that the compiler joins to its neighbours, so it must
    // be defined for this test as well.
    EXPECT_EQ(versionText(), "Ровнемер " ROVNEMER_VERSION "\n");
    // The problem goes in unchanged, behind the program's name, and a second line points to the
    // help.
    EXPECT_EQ(misuseText("неизвестный параметр «-x»"),
              "rovnemer: неизвестный параметр «-x»\nСправка: rovnemer --help\n");
}

// In a box's proportional font, blanks cannot line up a column: no line of
// the help pads one part of it away from another, and every meaning stands
// on a line of its own under its option, indented alike. No line is longer
// than the Windows program's box shows on one row, which would wrap it
// under the options.
TEST(CommandLine, HelpLinesUpWithoutAFixedPitchFont) {
    // Both variants are measured, since "/?" makes its option line longer.
    for (const HelpSwitches switches : {HelpSwitches::Dashes, HelpSwitches::DashesAndSlash}) {
        const std::string help = helpText(switches);
        std::size_t options = 0, meanings = 0;
        // Each turn starts one past the line break just found, which relies on the help ending
        // with a line break.
        for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
            end = help.find('\n', start);
            const std::string line = help.substr(start, end - start);
            SCOPED_TRACE(line);
            // The column of the first character that is not a blank, which is the line's indent.
            // Empty lines have none and are skipped.
            const std::size_t text = line.find_first_not_of(' ');
            if (text == std::string::npos) continue;
            // Searching from the first character leaves the indent out, so only double blanks
            // inside the text count as padding.
            EXPECT_EQ(line.find("  ", text), std::string::npos) << "blanks that pad";
            // Counted in characters because a Cyrillic letter takes two bytes, and a byte count
            // would reject lines that fit.
            EXPECT_LE(characters(line), 42u);
            EXPECT_TRUE(text == 0 || text == 4) << "an indent of its own";
            // Only lines at the left edge that begin with a dash or slash are options; the usage
            // lines begin with the program's name and do not count.
            options += text == 0 && (line[0] == '-' || line[0] == '/');
            meanings += text == 4;
        }
        // Without this, a help text with no options and no meanings would pass the comparison
        // below as 0 equals 0.
        EXPECT_GT(options, 0u);
        // One indented line for each option: a meaning left out, or one spread over two lines,
        // breaks the balance.
        EXPECT_EQ(meanings, options);
    }
}
