// The Linux program started as a user starts it, with a command line: what
// it tells, where, and with which exit code; with no display, on Qt's
// offscreen platform, and (the *OnDisplay tests) on a virtual X display.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; environmentFor reads the test's own environment
// through it.
extern char** environ;

namespace {

constexpr auto kBound = std::chrono::seconds(30);  // that no start may take

// None leaves the program with neither a display variable nor a Qt platform, so whatever it does
// there it does without a window system.
enum class Screen { None, Offscreen, Display };  // Display: the one the test runs on
// Full opens /dev/full, where a write fails as on a disk without space; Closed starts the program
// with no descriptor 1 at all.
enum class Output { Pipe, Full, Closed };        // the standard output
enum class Errors { Pipe, Terminal };            // the standard error

// The tests fill this by position, so a new field belongs at the end, with a default.
struct Started {
    std::vector<std::string> arguments;
    Screen screen = Screen::None;
    Output output = Output::Pipe;
    Errors errors = Errors::Pipe;
};

struct Ended {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Copies the test's environment without the three variables that choose a display, then adds back
// what `screen` calls for, so that the machine running the tests does not sway the outcome.
std::vector<std::string> environmentFor(Screen screen) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        // WAYLAND_DISPLAY needs its own check because it does not begin with "DISPLAY=".
        const bool display = entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                             entry.rfind("QT_QPA_PLATFORM=", 0) == 0;
        if (!display || (screen == Screen::Display && entry.rfind("DISPLAY=", 0) == 0)) environment.push_back(entry);
    }
    if (screen == Screen::Offscreen) environment.push_back("QT_QPA_PLATFORM=offscreen");
    if (screen == Screen::Display) environment.push_back("QT_QPA_PLATFORM=xcb");
    return environment;
}

// The pointers borrow the strings' storage: `strings` must outlive the list and stay unchanged
// while it is in use. The closing null is how posix_spawn finds the end of argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (auto& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Reads what comes from the descriptors until each ends (a terminal's
// master ends with an error once its slave is closed).
void readAll(std::vector<std::pair<int, std::string*>> sources) {
    // Takes over the descriptors and closes each at its end. Polling them together keeps the
    // program from blocking on a full pipe while the other one is being read.
    while (!sources.empty()) {
        std::vector<pollfd> polled;
        for (const auto& source : sources) polled.push_back({source.first, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), 100) < 0) break;
        // Goes backwards so that erasing entry i moves only entries already handled, and polled[i]
        // still belongs to sources[i].
        for (std::size_t i = polled.size(); i-- > 0;) {
            // A hang-up or an error is reported here too, although only POLLIN was asked for; the
            // read below then returns 0 or -1 and ends that source. After a timeout of 100 ms all
            // are zero and the loop polls again.
            if (!polled[i].revents) continue;
            char buffer[4096];
            const ssize_t got = ::read(sources[i].first, buffer, sizeof buffer);
            if (got > 0) {
                sources[i].second->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(sources[i].first);
                sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

// Runs the program as `started` says; `whileRunning`, given its process id,
// runs beside it. A program that runs on past the bound is killed.
template <class WhileRunning>
Ended runProgram(const Started& started, WhileRunning whileRunning) {
    // `environment` and `command` own the text that argv and envp point into, so neither may
    // change between pointersTo and posix_spawn.
    std::vector<std::string> environment = environmentFor(started.screen);
    std::vector<std::string> command = {ROVNEMER_PROGRAM};
    command.insert(command.end(), started.arguments.begin(), started.arguments.end());
    std::vector<char*> argv = pointersTo(command);
    std::vector<char*> envp = pointersTo(environment);

    int output[2], errors[2];
    if (::pipe(output) != 0) throw std::runtime_error("no pipe");
    // openpty gives the master first and the slave second, matching a pipe's read and write ends,
    // so errors[0] is read here and errors[1] goes to the program in both cases.
    if (started.errors == Errors::Terminal ? ::openpty(&errors[0], &errors[1], nullptr, nullptr, nullptr) != 0
                                           : ::pipe(errors) != 0)
        throw std::runtime_error("no pipe or terminal for the errors");
    posix_spawn_file_actions_t actions;
    // The child carries out these actions in the order they are added: descriptors 1 and 2 must be
    // set up before the four originals are closed, or there would be nothing left to duplicate.
    posix_spawn_file_actions_init(&actions);
    if (started.output == Output::Pipe) posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    if (started.output == Output::Full) posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    if (started.output == Output::Closed) posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    for (const int descriptor : {output[0], output[1], errors[0], errors[1]})
        posix_spawn_file_actions_addclose(&actions, descriptor);
    pid_t child = 0;
    // posix_spawn returns the error number itself, hence strerror(failed) below and not errno.
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent has to close its own write ends as well: while one stays open, readAll sees no
    // end and the join below would wait forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(errors[1]);
    if (failed) throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(failed));

    Ended ended;
    // The reader fills `ended` from its own thread, so the texts may be looked at only after the
    // join. It starts before whileRunning so that output is drained from the beginning.
    std::thread reader([&] { readAll({{output[0], &ended.output}, {errors[0], &ended.errors}}); });
    // Runs to its end on this thread before the deadline is set, so the time it takes does not
    // count towards kBound.
    whileRunning(child);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    // WNOHANG gives 0 as long as the program runs. After a kill the child is already reaped, so
    // the next call returns -1 and ends the loop with the status of the kill kept.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the program ran on; killed";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    // A death by signal becomes 128 plus its number, as in a shell: SIGKILL, 9, gives 137, which
    // no test here expects.
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

Ended runProgram(const Started& started) {
    return runProgram(started, [](pid_t) {});
}

// What a command reads out, and whether it succeeded.
std::pair<bool, std::string> run(const std::string& command) {
    // Only the standard output is collected. For a pipeline, pclose reports the status of its last
    // command, so a failure further left shows merely as missing output.
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {false, ""};
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    return {::pclose(pipe) == 0, output};
}

}  // namespace

// Each case is one start that must end by itself, since nothing here would close a window. "/?"
// with "a" and "b" counts as three paths, and so does everything behind "--".
TEST(ProgramCommandLine, TellsWhatItIsAskedOrWhatIsWrongAndDoesNotStart) {
    struct Case {
        const char* name;
        Started started;
        int exitCode;
        const char* output;  // a part of it; null: nothing
        const char* errors;  // a part of it; null: nothing
    };
    const char* const kWriteError = "rovnemer: не удалось вывести текст: ";
    // clang-format off
    const Case cases[] = {
        {"--help without a display", {{"--help"}}, 0, "Использование:\nrovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]", nullptr},
        {"-h", {{"-h"}}, 0, "\n--version\n", nullptr},
        {"/? is no help here", {{"/?", "a", "b"}, Screen::None}, 2, nullptr, "больше двух путей (3)"},
        {"--version without a display", {{"--version"}}, 0, "Ровнемер " ROVNEMER_VERSION "\n", nullptr},
        {"--version behind a toolkit option", {{"-platform", "minimal", "--version"}}, 0, "Ровнемер", nullptr},
        {"--help to a full disk", {{"--help"}, Screen::None, Output::Full}, 1, nullptr, kWriteError},
        {"--version to a full disk", {{"--version"}, Screen::None, Output::Full}, 1, nullptr, kWriteError},
        {"--version to a closed output", {{"--version"}, Screen::None, Output::Closed}, 1, nullptr, kWriteError},
        {"an unknown option without a display", {{"a.txt", "--bogus"}}, 2, nullptr,
         "rovnemer: неизвестный параметр «--bogus»\n"},
        {"three paths without a display", {{"a", "b", "c"}}, 2, nullptr, "больше двух путей (3)"},
        {"an unknown option offscreen", {{"a.txt", "--bogus"}, Screen::Offscreen}, 2, nullptr,
         "rovnemer: неизвестный параметр «--bogus»\n"},
        {"three paths offscreen", {{"a", "b", "c"}, Screen::Offscreen}, 2, nullptr, "больше двух путей (3)"},
        {"a toolkit option is no path", {{"-platform", "offscreen", "a", "b", "c"}, Screen::Offscreen}, 2, nullptr,
         "больше двух путей (3)"},
        {"the toolkit's platform that needs no display", {{"-platform", "offscreen", "a", "b", "c"}}, 2, nullptr,
         "больше двух путей (3)"},
        {"after --, not even the toolkit's options", {{"--", "-platform", "xcb", "a"}, Screen::Offscreen}, 2, nullptr,
         "больше двух путей (3)"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Names the case in each failure reported from this round of the loop.
        SCOPED_TRACE(c.name);
        const Ended ended = runProgram(c.started);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.errors;
        if (c.output) {
            EXPECT_NE(ended.output.find(c.output), std::string::npos) << ended.output;
        } else {
            // For Output::Full and Output::Closed nothing writes to the pipe, so this holds by
            // itself; the exit code and the error text carry those cases.
            EXPECT_EQ(ended.output, "");
        }
        if (c.errors) {
            EXPECT_NE(ended.errors.find(c.errors), std::string::npos) << ended.errors;
            // Exit code 2 marks a wrong command line, which must also point to the help; a failed
            // write ends with 1 and is not checked for that.
            if (c.exitCode == 2) {
                EXPECT_NE(ended.errors.find("Справка: rovnemer --help"), std::string::npos);
            }
        } else {
            EXPECT_EQ(ended.errors, "");
        }
    }
}

// Started from a desktop, as "Open with" on three files starts it, the
// program's standard error goes to a log: the problem is shown in a box too,
// and the program ends once the box is dismissed.
TEST(ProgramCommandLineOnDisplay, ShowsAWrongCommandLineInABoxWhereTheErrorsGoToNoTerminal) {
    bool boxShown = false;
    const Ended ended = runProgram({{"a.txt", "b.txt", "c.txt"}, Screen::Display}, [&](pid_t program) {
        const std::string id = std::to_string(program);
        // Waits up to 20 seconds for a window of this process titled exactly so. `found` is the
        // status of head, not of xdotool, so an empty answer has to be checked as well.
        auto [found, window] =
            run("timeout 20 xdotool search --sync --pid " + id + " --name '^Ровнемер$' 2>/dev/null | head -n 1");
        while (!window.empty() && window.back() == '\n') window.pop_back();
        boxShown = found && !window.empty();
        // Dismissing the box is what lets the program end; left open, it would hold the program
        // until the kill.
        if (boxShown) run("xdotool windowfocus --sync " + window + " key Return");
    });
    EXPECT_TRUE(boxShown) << "no box named Ровнемер";
    EXPECT_EQ(ended.exitCode, 2);
    EXPECT_NE(ended.errors.find("больше двух путей (3)"), std::string::npos) << ended.errors;
}

// Started from a terminal, it says so there alone and ends at once.
TEST(ProgramCommandLineOnDisplay, TellsAWrongCommandLineOnTheTerminalAlone) {
    // Nobody dismisses a box in this test: had one come up, the program would run past the bound,
    // be killed and miss exit code 2.
    const Ended ended = runProgram({{"--bogus"}, Screen::Display, Output::Pipe, Errors::Terminal});
    EXPECT_EQ(ended.exitCode, 2);
    // Looks for the words without a line end, because a terminal by default turns "\n" into
    // "\r\n".
    EXPECT_NE(ended.errors.find("неизвестный параметр «--bogus»"), std::string::npos) << ended.errors;
}
