#include "SilentInput.h"

#include <stdexcept>

#include "support/TempDir.h"

#ifdef _WIN32

#include <windows.h>

SilentInput::SilentInput(const TempDir&) {
    static int made = 0;
    path_ = "\\\\.\\pipe\\rovnemer-silent-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    const HANDLE server = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                           4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateNamedPipe");
    writer_ = server;
}

SilentInput::~SilentInput() { CloseHandle(writer_); }

bool SilentInput::write(std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(writer_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace {

int descriptorOf(void* writer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(writer)); }

}  // namespace

SilentInput::SilentInput(const TempDir& folder) : path_(folder.path("silent.fifo")) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    // A writer that opens at once, so that the reader's open does not wait.
    const int writer = ::open(path_.c_str(), O_RDWR);
    if (writer < 0) throw std::runtime_error("the FIFO's writer");
    writer_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(writer));
}

SilentInput::~SilentInput() { ::close(descriptorOf(writer_)); }

bool SilentInput::write(std::string_view bytes) {
    return ::write(descriptorOf(writer_), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

#endif
