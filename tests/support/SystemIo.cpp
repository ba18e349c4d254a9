/*
 * Feeds a test's bytes to the process through its real standard input, and measures the process's
 * open handles and processor time, once for Windows and once for POSIX. The constructor fills a
 * pipe first and only then puts its reading end in place of the standard input; the destructor
 * puts the earlier input back. The standard input belongs to the whole process, so objects whose
 * lifetimes overlap must end in reverse order of their making.
 */
#include "SystemIo.h"

#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

StandardInputPipe::StandardInputPipe(std::string_view bytes, Writer writer) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 1 << 16)) throw std::runtime_error("CreatePipe");
    writer_ = writing;
    // Nothing reads the pipe yet, so the bytes have to fit into its buffer, or this write would
    // wait for a reader.
    write(bytes);
    if (writer == Writer::Gone) closeWriter();
    saved_ = GetStdHandle(STD_INPUT_HANDLE);
    pipe_ = reading;
    SetStdHandle(STD_INPUT_HANDLE, reading);
}

StandardInputPipe::~StandardInputPipe() {
    // The earlier input goes back first, so that the standard handle never names the closed pipe.
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    closeWriter();
    CloseHandle(pipe_);
}

void StandardInputPipe::write(std::string_view bytes) {
    DWORD written = 0;
    const BOOL wrote = WriteFile(writer_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (!wrote || written != bytes.size()) throw std::runtime_error("WriteFile");
}

void StandardInputPipe::closeWriter() {
    if (writer_) CloseHandle(writer_);
    writer_ = nullptr;
}

std::size_t openHandleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

double processorSeconds() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    // A FILETIME counts steps of 100 nanoseconds in two halves: high 0 and low 25000000 make 2.5
    // seconds.
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
}

#else
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

namespace {
void* asPointer(int fd) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)); }
int asDescriptor(void* pointer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(pointer)); }
}  // namespace

StandardInputPipe::StandardInputPipe(std::string_view bytes, Writer writer) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe");
    writer_ = asPointer(ends[1]);
    write(bytes);
    if (writer == Writer::Gone) closeWriter();
    saved_ = asPointer(::dup(0));
    ::dup2(ends[0], 0);
    ::close(ends[0]);
}

StandardInputPipe::~StandardInputPipe() {
    closeWriter();
    const int saved = asDescriptor(saved_);
    // A negative value means that dup gave no copy to put back.
    if (saved >= 0) {
        ::dup2(saved, 0);
        ::close(saved);
    } else {
        ::close(0);
    }
}

void StandardInputPipe::write(std::string_view bytes) {
    if (::write(asDescriptor(writer_), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write");
}

// The pointer is cleared so that the destructor's call does nothing after an earlier one.
void StandardInputPipe::closeWriter() {
    if (writer_) ::close(asDescriptor(writer_));
    writer_ = nullptr;
}

std::size_t openHandleCount() {
    std::size_t count = 0;
    // The listing's own descriptor is counted too; it cancels out when two counts are compared.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
#endif
