// The Linux program run without a window, as a script runs it: the report
// on the standard output, the exit codes, what it tells of files it cannot
// read and of output it cannot write, and Ctrl+C. With no display and no
// platform of Qt named: where the program tried to start one, it would
// fail instead.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "StartedProgram.h"
#include "support/TempDir.h"
#include "ui/ReportCases.h"

namespace {

// Qt tells on the standard error of every plugin it loads.
const std::vector<std::string> kPluginsTold = {"QT_DEBUG_PLUGINS=1"};

Ended report(std::vector<std::string> arguments, Output output = Output::Pipe) {
    Started started{std::move(arguments)};
    started.output = output;
    started.environment = kPluginsTold;
    return runProgram(started);
}

}  // namespace

TEST(ProgramReport, TellsEachByteCaseAsTheWindowWouldWithTheExitCodeAScriptTests) {
    TempDir folder;
    for (const ReportCase& c : reportCases()) {
        const std::string first = folder.write("first.txt", c.first);
        const std::string second = folder.write("second.txt", c.second);
        for (const bool withLines : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withLines ? ", with --lines" : ""));
            const Ended ended = report(withLines ? std::vector<std::string>{"--report", "--lines", first, second}
                                                 : std::vector<std::string>{"-r", first, second});
            EXPECT_EQ(ended.output, expectedOutput(c, withLines, "\n"));
            EXPECT_EQ(ended.errors, "") << "nothing else, and no plugin of Qt loaded";
            EXPECT_EQ(ended.exitCode, c.exitCode);
        }
    }
}

TEST(ProgramReport, TellsWhatWentWrongOnTheStandardErrorWithExitCode2) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\nb\r\n");
    const std::string other = folder.write("b.txt", "a\r\nc\r\n");
    const std::string missing = folder.path("missing.txt");
    const std::string kWriteError = "rovnemer: не удалось вывести текст: ";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Output output;
        std::string errors;  // the whole of it, or its beginning where it ends in the system's words
    };
    const Case cases[] = {
        {"a missing first file", {"-r", missing, file}, Output::Pipe, "rovnemer: " + missing + ": File not found.\n"},
        {"a missing second file", {"-r", file, missing}, Output::Pipe, "rovnemer: " + missing + ": File not found.\n"},
        {"a folder",
         {"-r", file, folder.root().string()},
         Output::Pipe,
         "rovnemer: " + folder.root().string() + ": File access denied.\n"},
        {"a path on a missing folder",
         {"-r", folder.path("no/such.txt"), file},
         Output::Pipe,
         "rovnemer: " + folder.path("no/such.txt") + ": Invalid filename.\n"},
        {"one path",
         {"--report", file},
         Output::Pipe,
         "rovnemer: меньше двух путей (1): с --report сравниваются два файла\nСправка: rovnemer --help\n"},
        {"--lines without --report",
         {"--lines", file, other},
         Output::Pipe,
         "rovnemer: --lines действует только вместе с --report\nСправка: rovnemer --help\n"},
        {"an unknown option",
         {"-r", "--bogus", file, other},
         Output::Pipe,
         "rovnemer: неизвестный параметр «--bogus»\nСправка: rovnemer --help\n"},
        {"a full disk", {"-r", file, other}, Output::Full, kWriteError + "No space left on device\n"},
        {"a pipe nobody reads", {"-r", "--lines", file, other}, Output::GonePipe, kWriteError + "Broken pipe\n"},
        {"a closed output", {"-r", file, file}, Output::Closed, kWriteError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended ended = report(c.arguments, c.output);
        EXPECT_EQ(ended.exitCode, 2);
        EXPECT_EQ(ended.output, "");
        EXPECT_EQ(ended.errors.substr(0, c.errors.size()), c.errors);
    }
}

TEST(ProgramReport, AnEmptyPathReadsTheStandardInput) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\nb\r\n");
    Started started{{"-r", "--lines", "", file}};
    started.input = Input::Bytes;
    started.inputBytes = "a\r\nB\r\n";
    const Ended ended = runProgram(started);
    EXPECT_EQ(ended.output, "2 < 1 B\n2 > 1 b\n2,\nОбнаружено всего 1 расхождений.\nОбработано всего строк: 2\n");
    EXPECT_EQ(ended.exitCode, 1);

    // Where it cannot be read, a folder, it is named.
    started.input = Input::Inherited;
    started.arguments = {"-r", file, ""};
    started.program = {"/bin/sh", "-c", "exec \"$0\" \"$@\" </", ROVNEMER_PROGRAM};
    const Ended folderAsInput = runProgram(started);
    EXPECT_EQ(folderAsInput.exitCode, 2);
    EXPECT_EQ(folderAsInput.errors, "rovnemer: стандартный ввод: File access denied.\n");
    EXPECT_EQ(folderAsInput.output, "");
}

// As every command, it ends at Ctrl+C, also while it waits for its input;
// the shell tells 130.
TEST(ProgramReport, CtrlCEndsItAsItEndsACommand) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\n");
    Started started{{"-r", "", file}};
    started.input = Input::Silent;
    const Ended ended = runProgram(started, [](pid_t program) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into its wait, most likely
        ::kill(program, SIGINT);
    });
    EXPECT_EQ(ended.exitCode, 128 + SIGINT);
    EXPECT_EQ(ended.output, "");
}

// The Windows program under Wine, started from a terminal, which Wine makes
// its console, and with its output on a pipe: the console shows the
// report's characters, the pipe gets its bytes.
TEST(ProgramReport, TheWindowsProgramWritesToTheConsoleItIsStartedFromAndToAPipe) {
#ifndef ROVNEMER_WINDOWS_PROGRAM
    GTEST_SKIP() << "no Windows build given";
#else
    TempDir folder;
    const std::string first = "Z:" + folder.write("a.txt", "a\r\nb\r\n");
    const std::string second = "Z:" + folder.write("b.txt", "a\r\nc\r\n");
    Started started{{"-r", first, second}};
    started.program = {ROVNEMER_SOURCE_DIR "/scripts/wine-run", ROVNEMER_WINDOWS_PROGRAM};
    started.output = Output::Terminal;
    const Ended onConsole = runProgram(started);
    EXPECT_EQ(onConsole.exitCode, 1);
    EXPECT_NE(onConsole.output.find("Обнаружено всего 1 расхождений."), std::string::npos) << onConsole.output;
    EXPECT_NE(onConsole.output.find("Обработано всего строк: 2"), std::string::npos) << onConsole.output;

    started.output = Output::Pipe;
    const Ended onPipe = runProgram(started);
    EXPECT_EQ(onPipe.exitCode, 1);
    EXPECT_EQ(onPipe.output, "2,\r\nОбнаружено всего 1 расхождений.\r\nОбработано всего строк: 2\r\n");
#endif
}
