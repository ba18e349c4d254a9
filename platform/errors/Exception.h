#pragma once
// The program's error kinds. Every failure travels as one of these from where
// it happens to the one place that shows it: the guard around every event.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// The general error: a message text, in UTF-8, without a closing period (the
// error box adds one where the text needs it).
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The silent kind: ends an event without any box.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// An input/output failure, with the code of the failure (a Windows error
// number, or one of the reader's own codes 102 to 104), and the path of the
// file it concerns as the run was given it (empty for the standard input).
class EInOutError : public Exception {
public:
    EInOutError(std::int32_t code, std::string message, std::string path = {})
        : Exception(std::move(message)), code_(code), path_(std::move(path)) {}

    std::int32_t code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }

private:
    std::int32_t code_;
    std::string path_;
};
