#include <gtest/gtest.h>

#include "ui/CommandLine.h"

using Action = CommandLine::Action;
using Arguments = std::vector<std::string>;

TEST(CommandLine, PathsOptionsAndMistakes) {
    struct Case {
        const char* name;
        Arguments arguments;
        Action action;
        Arguments paths;
        const char* problem = "";  // a part of it
    };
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.paths, c.paths);
        EXPECT_NE(line.problem.find(c.problem), std::string::npos) << line.problem;
    }
}

TEST(CommandLine, TextsTellTheUsageTheVersionAndTheWayToHelp) {
    EXPECT_NE(helpText().find("rovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]"), std::string::npos);
    EXPECT_NE(helpText().find("--version"), std::string::npos);
    EXPECT_EQ(versionText(), "Ровнемер " ROVNEMER_VERSION "\n");
    EXPECT_EQ(misuseText("неизвестный параметр «-x»"),
              "rovnemer: неизвестный параметр «-x»\nСправка: rovnemer --help\n");
}
