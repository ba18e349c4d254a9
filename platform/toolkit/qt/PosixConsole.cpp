// The standard streams of the Linux program where it runs without a window.
// Ctrl+C is left to the interrupt signal, which ends the program as it ends
// every command; a closed pipe is told, not the end of the program.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/toolkit/Console.h"

namespace toolkit {

void prepareConsoleRun() { ::signal(SIGPIPE, SIG_IGN); }

std::string_view consoleLineEnd() { return "\n"; }

void writeToConsole(ConsoleStream stream, std::string_view bytes) {
    const int descriptor = stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) failConsoleWrite(std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace toolkit
