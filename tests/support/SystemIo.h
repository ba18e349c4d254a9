#pragma once
// What tests need of the system itself, on POSIX and on Windows alike.

#include <cstddef>
#include <string_view>

// Makes the standard input a pipe that holds `bytes` and whose writer has
// gone; puts the earlier standard input back at the end of the scope.
class StandardInputPipe {
public:
    explicit StandardInputPipe(std::string_view bytes);
    ~StandardInputPipe();
    StandardInputPipe(const StandardInputPipe&) = delete;
    StandardInputPipe& operator=(const StandardInputPipe&) = delete;

private:
    void* saved_ = nullptr;
    void* pipe_ = nullptr;
};

// How many files, pipes and other handles the process holds open.
std::size_t openHandleCount();
