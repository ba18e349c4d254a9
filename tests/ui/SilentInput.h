#pragma once
// What a run can wait for without end: on Linux a FIFO, on Windows a named
// pipe, whose writer hands over what it is given and then writes no more.

#include <cstdint>
#include <string>
#include <string_view>

class TempDir;

class SilentInput {
public:
    // The FIFO lies in `folder`; a named pipe has a name of its own.
    explicit SilentInput(const TempDir& folder);
    ~SilentInput();
    SilentInput(const SilentInput&) = delete;
    SilentInput& operator=(const SilentInput&) = delete;

    // The path to type into a path box.
    const std::string& path() const { return path_; }
    // Hands `bytes` to the reader; a named pipe only once the reader has
    // opened it.
    bool write(std::string_view bytes);
    // Returns once the reader has opened it (at once for a FIFO, whose
    // writer is there from the start); false when that failed.
    bool waitForReader();
    // Ends the input: the reader gets what was written, then its end.
    void close();

private:
    std::string path_;
    std::intptr_t writer_ = -1;  // the pipe's server end, or the FIFO's descriptor; -1 once closed
};
