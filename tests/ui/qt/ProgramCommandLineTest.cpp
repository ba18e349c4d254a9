// The Linux program started as a user starts it, with a command line: what
// it tells, where, and with which exit code.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Ended {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

std::string readAll(int descriptor) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    close(descriptor);
    return bytes;
}

// Runs the program with `arguments`, without a display: on Qt's offscreen
// platform when `offscreen`, else on none at all.
Ended runProgram(const std::vector<std::string>& arguments, bool offscreen) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    }
    if (offscreen) environment.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> command = {ROVNEMER_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (auto& s : strings) list.push_back(s.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(command);
    std::vector<char*> envp = pointers(environment);

    int output[2], errors[2];
    if (pipe(output) != 0 || pipe(errors) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(errors[1]);
    if (failed) throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(failed));
    Ended ended;
    ended.output = readAll(output[0]);  // the program writes little: one pipe cannot fill while the other is read
    ended.errors = readAll(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

}  // namespace

TEST(ProgramCommandLine, TellsWhatItIsAskedOrWhatIsWrongAndDoesNotStart) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool offscreen;  // false: no display at all
        int exitCode;
        const char* output;  // a part of it; null: nothing
        const char* errors;  // a part of it; null: nothing
    };
    const Case cases[] = {
        {"--help without a display", {"--help"}, false, 0, "Использование: rovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]", nullptr},
        {"-h", {"-h"}, false, 0, "--version", nullptr},
        {"--version without a display", {"--version"}, false, 0, "Ровнемер " ROVNEMER_VERSION "\n", nullptr},
        {"--version behind a toolkit option", {"-platform", "minimal", "--version"}, false, 0, "Ровнемер", nullptr},
        {"an unknown option", {"a.txt", "--bogus"}, true, 2, nullptr, "rovnemer: неизвестный параметр «--bogus»\n"},
        {"three paths", {"a", "b", "c"}, true, 2, nullptr, "больше двух путей (3)"},
        {"a toolkit option is no path", {"-platform", "offscreen", "a", "b", "c"}, true, 2, nullptr,
         "больше двух путей (3)"},
        {"after --, not even the toolkit's options", {"--", "-platform", "xcb", "a"}, true, 2, nullptr,
         "больше двух путей (3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended ended = runProgram(c.arguments, c.offscreen);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.errors;
        if (c.output) {
            EXPECT_NE(ended.output.find(c.output), std::string::npos) << ended.output;
        } else {
            EXPECT_EQ(ended.output, "");
        }
        if (c.errors) {
            EXPECT_NE(ended.errors.find(c.errors), std::string::npos) << ended.errors;
            EXPECT_NE(ended.errors.find("Справка: rovnemer --help"), std::string::npos);
        } else {
            EXPECT_EQ(ended.errors, "");
        }
    }
}
