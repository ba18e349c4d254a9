#include "SystemIo.h"

#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

StandardInputPipe::StandardInputPipe(std::string_view bytes) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 1 << 16)) throw std::runtime_error("CreatePipe");
    DWORD written = 0;
    const BOOL wrote = WriteFile(writing, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(writing);
    if (!wrote || written != bytes.size()) throw std::runtime_error("WriteFile");
    saved_ = GetStdHandle(STD_INPUT_HANDLE);
    pipe_ = reading;
    SetStdHandle(STD_INPUT_HANDLE, reading);
}

StandardInputPipe::~StandardInputPipe() {
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    CloseHandle(pipe_);
}

std::size_t openHandleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

#else
#include <unistd.h>

#include <cstdint>

namespace {
void* asPointer(int fd) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)); }
int asDescriptor(void* pointer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(pointer)); }
}  // namespace

StandardInputPipe::StandardInputPipe(std::string_view bytes) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe");
    const bool wrote = ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(ends[1]);
    if (!wrote) throw std::runtime_error("write");
    saved_ = asPointer(::dup(0));
    ::dup2(ends[0], 0);
    ::close(ends[0]);
}

StandardInputPipe::~StandardInputPipe() {
    const int saved = asDescriptor(saved_);
    if (saved >= 0) {
        ::dup2(saved, 0);
        ::close(saved);
    } else {
        ::close(0);
    }
}

std::size_t openHandleCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}
#endif
