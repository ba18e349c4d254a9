/*
 * Makes an input that gives a reader its bytes and then keeps it waiting, by holding the writing
 * end open until close() or the destructor. The two platform halves differ in order: a Windows
 * pipe needs waitForReader() before write(), while a FIFO opened for both reading and writing
 * accepts bytes before a reader comes. A partial write counts as failure in both.
 */
#include "SilentInput.h"

#include <stdexcept>

#include "support/TempDir.h"

#ifdef _WIN32

#include <windows.h>

namespace {

HANDLE handleOf(std::intptr_t writer) { return reinterpret_cast<HANDLE>(writer); }

}  // namespace

SilentInput::SilentInput(const TempDir&) {
    static int made = 0;
    // The process id and the counter keep names apart between processes and between objects of one
    // process.
    path_ = "\\\\.\\pipe\\rovnemer-silent-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    const HANDLE server =
        CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateNamedPipe");
    writer_ = reinterpret_cast<std::intptr_t>(server);
}

SilentInput::~SilentInput() { close(); }

bool SilentInput::write(std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(handleOf(writer_), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool SilentInput::waitForReader() {
    // A reader may open the pipe before this call; ConnectNamedPipe then returns zero with
    // ERROR_PIPE_CONNECTED, which still means connected.
    return ConnectNamedPipe(handleOf(writer_), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
}

void SilentInput::close() {
    if (writer_ != -1) CloseHandle(handleOf(writer_));
    writer_ = -1;
}

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SilentInput::SilentInput(const TempDir& folder) : path_(folder.path("silent.fifo")) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    // A writer that opens at once, so that the reader's open does not wait.
    writer_ = ::open(path_.c_str(), O_RDWR);
    if (writer_ < 0) throw std::runtime_error("the FIFO's writer");
}

SilentInput::~SilentInput() { close(); }

bool SilentInput::write(std::string_view bytes) {
    return ::write(static_cast<int>(writer_), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool SilentInput::waitForReader() { return true; }

void SilentInput::close() {
    if (writer_ != -1) ::close(static_cast<int>(writer_));
    writer_ = -1;
}

#endif
