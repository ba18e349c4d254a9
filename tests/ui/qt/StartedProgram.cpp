/*
 * Launches a child process with posix_spawnp and collects its two output streams and its exit
 * status. runProgram builds the environment and argument arrays, opens the channels and turns them
 * into file actions for the child. It then drops its own copies of the child's ends, because the
 * reader sees the end of a stream only once no writer is left. One thread drains the output while
 * the calling thread runs the callback and polls for the exit. The collected strings are complete
 * only after that thread is joined.
 */
#include "StartedProgram.h"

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
#include <thread>

extern char** environ;

namespace {

constexpr auto kBound = std::chrono::seconds(60);  // that no program may take

std::vector<std::string> environmentFor(const Started& started) {
    std::vector<std::string> environment;
    // Each prefix includes the equals sign, so a variable such as DISPLAY_NAME passes through.
    // DISPLAY itself survives only for Screen::Display, and an inherited QT_QPA_PLATFORM never
    // does.
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const bool display = entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                             entry.rfind("QT_QPA_PLATFORM=", 0) == 0;
        if (!display || (started.screen == Screen::Display && entry.rfind("DISPLAY=", 0) == 0))
            environment.push_back(entry);
    }
    if (started.screen == Screen::Offscreen) environment.push_back("QT_QPA_PLATFORM=offscreen");
    if (started.screen == Screen::Display) environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.insert(environment.end(), started.environment.begin(), started.environment.end());
    return environment;
}

// The pointers refer into the given strings, which must outlive the spawn and not change after
// this call. The closing null ends the array, as exec expects.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (auto& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Reads what comes from the descriptors until each ends (a terminal's
// master ends with an error once its slave is closed).
void readAll(std::vector<std::pair<int, std::string*>> sources) {
    while (!sources.empty()) {
        std::vector<pollfd> polled;
        for (const auto& source : sources) polled.push_back({source.first, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), 100) < 0) break;
        // Going backwards keeps the indexes of polled and sources in step: erasing entry i moves
        // only entries already handled. A hang-up also sets revents, so the read then returns 0 or
        // an error and the source is dropped.
        for (std::size_t i = polled.size(); i-- > 0;) {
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

// A pipe, or a terminal's master and slave: [0] is read, [1] is written.
void makeChannel(int ends[2], bool terminal) {
    if (terminal ? ::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0 : ::pipe(ends) != 0)
        throw std::runtime_error("no pipe or terminal");
}

// What the standard streams of the program are, and the ends this side keeps.
struct Channels {
    explicit Channels(const Started& started) {
        makeChannel(output, started.output == Output::Terminal);
        makeChannel(errors, started.errors == Errors::Terminal);
        if (started.input != Input::Inherited) makeChannel(input, false);
        // With its only reader closed, the child's writes to the pipe fail. The -1 keeps the
        // descriptor from being closed again or handed to the reader thread.
        if (started.output == Output::GonePipe) {
            ::close(output[0]);
            output[0] = -1;
        }
    }

    void describe(const Started& started, posix_spawn_file_actions_t& actions) const {
        if (started.output == Output::Full) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        } else if (started.output == Output::Closed) {
            posix_spawn_file_actions_addclose(&actions, 1);
        } else {
            posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        }
        posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
        if (input[0] >= 0) posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        // File actions run in order, so the originals are closed only after they were duplicated
        // onto 0, 1 and 2. A child that kept input[1] would never see the end of its own standard
        // input.
        for (const int descriptor : {output[0], output[1], errors[0], errors[1], input[0], input[1]})
            if (descriptor >= 0) posix_spawn_file_actions_addclose(&actions, descriptor);
    }

    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    int input[2] = {-1, -1};
};

}  // namespace

Ended runProgram(const Started& started, const std::function<void(pid_t)>& whileRunning) {
    std::vector<std::string> environment = environmentFor(started);
    std::vector<std::string> command =
        started.program.empty() ? std::vector<std::string>{ROVNEMER_PROGRAM} : started.program;
    command.insert(command.end(), started.arguments.begin(), started.arguments.end());
    std::vector<char*> argv = pointersTo(command);
    std::vector<char*> envp = pointersTo(environment);

    Channels channels(started);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    channels.describe(started, actions);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(channels.output[1]);
    ::close(channels.errors[1]);
    if (channels.input[0] >= 0) ::close(channels.input[0]);
    // posix_spawnp returns the error number itself, so strerror gets that and not errno.
    if (failed) throw std::runtime_error(std::string("cannot start the program: ") + std::strerror(failed));
    if (started.input == Input::Bytes) {
        // Small enough for the pipe to hold at once.
        if (::write(channels.input[1], started.inputBytes.data(), started.inputBytes.size()) < 0)
            ADD_FAILURE() << "the input could not be written";
        ::close(channels.input[1]);
    }

    Ended ended;
    std::vector<std::pair<int, std::string*>> sources = {{channels.errors[0], &ended.errors}};
    if (channels.output[0] >= 0) sources.push_back({channels.output[0], &ended.output});
    // Reading starts before the callback and the wait, since a child that fills a pipe would
    // otherwise block and never exit.
    std::thread reader([&] { readAll(sources); });
    if (whileRunning) whileRunning(child);
    int status = 0;
    // The time limit starts once whileRunning has returned, so time spent in the callback does not
    // count towards it.
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // The child is already reaped here, so the loop's next waitpid returns -1 and ends it,
            // with status still holding the kill.
            ADD_FAILURE() << "the program ran on; killed";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Held open until the child has ended, so that it never meets an end of input.
    if (started.input == Input::Silent) ::close(channels.input[1]);
    reader.join();
    // A child killed at the limit by SIGKILL, signal 9, gives 128 + 9 = 137.
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}
