#pragma once
// What tests need of the system itself, on POSIX and on Windows alike.

#include <cstddef>
#include <string_view>

// Makes the standard input a pipe that holds `bytes` and whose writer has
// gone, or, with a writer kept, stays open for more; puts the earlier
// standard input back at the end of the scope.
class StandardInputPipe {
public:
    enum class Writer { Gone, Kept };
    explicit StandardInputPipe(std::string_view bytes, Writer writer = Writer::Gone);
    ~StandardInputPipe();
    StandardInputPipe(const StandardInputPipe&) = delete;
    StandardInputPipe& operator=(const StandardInputPipe&) = delete;

    // With the writer kept: more bytes into the pipe, and its end.
    void write(std::string_view bytes);
    void closeWriter();

private:
    void* saved_ = nullptr;
    void* pipe_ = nullptr;
    void* writer_ = nullptr;  // the pipe's writing end while it is kept
};

// How many files, pipes and other handles the process holds open.
std::size_t openHandleCount();

// The processor time the process has used so far, user and system, in seconds.
double processorSeconds();
