// The Windows program run without a window, as a script or a console runs
// it: started with handles for its standard streams (pipes, a file, a full
// disk), it prints the report there, with the exit code a script tests;
// what it cannot read or write is told on its standard error; Ctrl+C in
// the console it shares ends it.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/toolkit/win32/WideText.h"
#include "support/ProgramPaths.h"
#include "support/TempDir.h"
#include "ui/ReportCases.h"

using toolkit::win32::widen;

namespace {

constexpr DWORD kBound = 60'000;  // milliseconds that no run may take

// One end of a pipe for the program, the other for the test, which alone
// does not pass to the program.
struct Pipe {
    Pipe() {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        if (!CreatePipe(&read, &write, &inherited, 0)) throw std::runtime_error("no pipe");
    }
    ~Pipe() {
        close(read);
        close(write);
    }
    static void close(HANDLE& handle) {
        if (handle) CloseHandle(handle);
        handle = nullptr;
    }
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

std::string readAll(HANDLE from) {
    std::string all;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) all.append(buffer, got);
    return all;
}

struct Ended {
    std::optional<DWORD> exitCode;  // none: it ran on, and was ended
    std::string output;
    std::string errors;
};

enum class Output { Pipe, GonePipe, Given };  // Given: the handle in `given`

struct Started {
    std::vector<std::string> arguments;
    Output output = Output::Pipe;
    HANDLE given = nullptr;
    std::optional<std::string> input = {};  // bytes of a pipe whose writer goes; none: a pipe that stays silent
    // Beside the running program, given its process, until it has ended.
    std::function<void(HANDLE)> whileRunning = {};
    // Started without a console, as the system starts a program of its
    // windows, which then takes the console of the one that started it.
    bool detached = false;
};

std::wstring commandLineOf(const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + programPaths().program + L"\"";
    for (const std::string& argument : arguments) line += L" \"" + widen(argument) + L"\"";
    return line;
}

Ended runReport(const Started& run) {
    Pipe input, output, errors;
    SetHandleInformation(input.write, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output.read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errors.read, HANDLE_FLAG_INHERIT, 0);
    if (run.output == Output::GonePipe) Pipe::close(output.read);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.read;
    startup.hStdOutput = run.output == Output::Given ? run.given : output.write;
    startup.hStdError = errors.write;
    std::wstring commandLine = commandLineOf(run.arguments);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(programPaths().program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        run.detached ? DETACHED_PROCESS : 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("cannot start the program, error " + std::to_string(GetLastError()));
    CloseHandle(started.hThread);
    Pipe::close(input.read);
    Pipe::close(output.write);
    Pipe::close(errors.write);
    if (run.input) {
        DWORD written = 0;
        WriteFile(input.write, run.input->data(), static_cast<DWORD>(run.input->size()), &written, nullptr);
        Pipe::close(input.write);
    }

    Ended ended;
    std::thread errorReader([&] { ended.errors = readAll(errors.read); });
    std::thread outputReader([&] {
        if (output.read) ended.output = readAll(output.read);
    });
    if (run.whileRunning) run.whileRunning(started.hProcess);
    if (WaitForSingleObject(started.hProcess, kBound) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(started.hProcess, &code);
        ended.exitCode = code;
    } else {
        TerminateProcess(started.hProcess, 99);
        WaitForSingleObject(started.hProcess, kBound);
    }
    CloseHandle(started.hProcess);
    Pipe::close(input.write);
    errorReader.join();
    outputReader.join();
    return ended;
}

Ended runReport(std::vector<std::string> arguments, Output output = Output::Pipe, HANDLE given = nullptr) {
    return runReport(Started{std::move(arguments), output, given, std::string()});
}

// A file of the system's for writing, or null where there is none.
HANDLE openForWriting(const std::wstring& path, DWORD disposition) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                    disposition, 0, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

}  // namespace

TEST(Win32Report, TellsEachByteCaseAsTheWindowWouldWithTheExitCodeAScriptTests) {
    TempDir folder;
    for (const ReportCase& c : reportCases()) {
        const std::string first = folder.write("first.txt", c.first);
        const std::string second = folder.write("second.txt", c.second);
        for (const bool withLines : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withLines ? ", with --lines" : ""));
            const Ended ended = runReport(withLines ? std::vector<std::string>{"--report", "--lines", first, second}
                                                    : std::vector<std::string>{"-r", first, second});
            EXPECT_EQ(ended.output, expectedOutput(c, withLines, "\r\n"));
            EXPECT_EQ(ended.errors, "");
            EXPECT_EQ(ended.exitCode, static_cast<DWORD>(c.exitCode));
        }
    }
}

// rovnemer.exe --report a b > out.txt
TEST(Win32Report, WritesToTheFileItsOutputIsRedirectedTo) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\nb\r\n");
    const std::string other = folder.write("b.txt", "a\r\nc\r\n");
    const std::string out = folder.path("out.txt");
    const HANDLE redirected = openForWriting(widen(out), CREATE_ALWAYS);
    ASSERT_TRUE(redirected);
    const Ended ended = runReport({"-r", "--lines", file, other}, Output::Given, redirected);
    CloseHandle(redirected);
    EXPECT_EQ(ended.exitCode, 1u);
    HANDLE written = CreateFileW(widen(out).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(written, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readAll(written),
              "2 < 1 b\r\n2 > 1 c\r\n2,\r\nОбнаружено всего 1 расхождений.\r\nОбработано всего строк: 2\r\n");
    CloseHandle(written);
}

TEST(Win32Report, TellsWhatWentWrongOnTheStandardErrorWithExitCode2) {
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
        {"a missing first file", {"-r", missing, file}, Output::Pipe, "rovnemer: " + missing + ": File not found.\r\n"},
        {"a missing second file",
         {"-r", file, missing},
         Output::Pipe,
         "rovnemer: " + missing + ": File not found.\r\n"},
        {"a folder",
         {"-r", file, folder.root().string()},
         Output::Pipe,
         "rovnemer: " + folder.root().string() + ": File access denied.\r\n"},
        {"one path",
         {"--report", file},
         Output::Pipe,
         "rovnemer: меньше двух путей (1): с --report сравниваются два файла\r\nСправка: rovnemer --help\r\n"},
        {"an unknown option, told without a box",
         {"-r", "--bogus", file, other},
         Output::Pipe,
         "rovnemer: неизвестный параметр «--bogus»\r\nСправка: rovnemer --help\r\n"},
        {"a pipe nobody reads", {"-r", "--lines", file, other}, Output::GonePipe, kWriteError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended ended = runReport(c.arguments, c.output);
        EXPECT_EQ(ended.exitCode, 2u);
        EXPECT_EQ(ended.output, "");
        EXPECT_EQ(ended.errors.substr(0, c.errors.size()), c.errors);
    }
}

// A disk that has no room; Wine's drive for the root reaches Linux's.
TEST(Win32Report, TellsAFullDiskWithExitCode2) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\n");
    const HANDLE full = openForWriting(L"Z:\\dev\\full", OPEN_EXISTING);
    if (!full) GTEST_SKIP() << "no full disk here";
    const Ended ended = runReport({"-r", file, file}, Output::Given, full);
    CloseHandle(full);
    EXPECT_EQ(ended.exitCode, 2u);
    EXPECT_EQ(ended.errors.rfind("rovnemer: не удалось вывести текст: ", 0), 0u) << ended.errors;
}

TEST(Win32Report, AnEmptyPathReadsTheStandardInput) {
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\nb\r\n");
    const Ended ended =
        runReport(Started{{"-r", "--lines", "", file}, Output::Pipe, nullptr, std::string("a\r\nB\r\n")});
    EXPECT_EQ(ended.output,
              "2 < 1 B\r\n2 > 1 b\r\n2,\r\nОбнаружено всего 1 расхождений.\r\nОбработано всего строк: 2\r\n");
    EXPECT_EQ(ended.exitCode, 1u);
}

namespace {
BOOL WINAPI keepRunning(DWORD) { return TRUE; }  // the test itself goes on at Ctrl+C
}  // namespace

// Ctrl+C in the console it was started from ends it, also while it waits
// for its input, with the exit code a shell tells for an interrupt.
TEST(Win32Report, CtrlCInTheConsoleItSharesEndsItWith130) {
    // A console of the test's own, as cmd.exe has one, where it has none
    // (Wine's stand-in for a terminal takes no Ctrl+C from a program).
    const bool ownConsole = !GetConsoleWindow() && (FreeConsole(), AllocConsole());
    SetConsoleCtrlHandler(keepRunning, TRUE);
    TempDir folder;
    const std::string file = folder.write("a.txt", "a\r\n");
    Started run{{"-r", "", file}};
    run.input.reset();    // a pipe that stays silent: the run waits for it
    run.detached = true;  // at a Ctrl+C before it took the console, it would be none of its
    run.whileRunning = [](HANDLE program) {
        // Until it has taken the console, and the Ctrl+C with it.
        for (DWORD waited = 0; waited < kBound && WaitForSingleObject(program, 100) == WAIT_TIMEOUT; waited += 100)
            GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    };
    const Ended ended = runReport(run);
    SetConsoleCtrlHandler(keepRunning, FALSE);
    if (ownConsole) FreeConsole();
    EXPECT_EQ(ended.exitCode, 130u);
    EXPECT_EQ(ended.output, "");
}
