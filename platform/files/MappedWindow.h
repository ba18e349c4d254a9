#pragma once
// A window of a regular file mapped into memory, read in place of copying
// it out with read() (POSIX only).
//
// Another program may truncate the file while it is mapped; touching a
// page past its new end then raises SIGBUS. A handler of ours, installed
// with the first window, puts zeros in place of the rest of the window and
// marks it damaged, so that the program goes on, and the layer fails the
// next request with 32 instead of handing out those zeros. Zeros are never
// a line end, so no line that holds them is complete before that request.
// A SIGBUS that no window of ours caused goes on to the handler there was
// before, or to the system's default.

#include <sys/types.h>

#include <atomic>
#include <cstddef>

namespace files {

// Bytes of a regular file that the POSIX layer maps at a time, which is
// therefore what its first fill holds.
inline constexpr std::size_t kMappedWindowSize = 256 * 1024;

class MappedWindow {
public:
    MappedWindow() = default;
    MappedWindow(const MappedWindow&) = delete;
    MappedWindow& operator=(const MappedWindow&) = delete;
    ~MappedWindow() { unmap(); }

    // Maps `size` bytes of the file from `offset` (a multiple of the page
    // size), in place of the window mapped before. False when the system
    // refuses, or no slot for the handler is free: then nothing is mapped.
    bool map(int fd, off_t offset, std::size_t size) noexcept;
    void unmap() noexcept;

    const unsigned char* bytes() const noexcept { return bytes_; }
    std::size_t size() const noexcept { return size_; }
    // Whether the file was found cut short under a window of this one's.
    bool damaged() const noexcept { return damaged_.load(std::memory_order_relaxed); }

private:
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1;  // in the handler's table of windows
    std::atomic<bool> damaged_{false};
};

}  // namespace files
