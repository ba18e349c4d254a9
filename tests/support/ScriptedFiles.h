#pragma once
// A backend of the file services for tests: files whose reads follow a
// script of byte chunks and failures, so that short reads, block boundaries
// and failures in the middle of a file can be forced on the reader.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/ProgramServices.h"

namespace scripted {

// One answer of ReadFile: up to the requested count of these bytes (the
// rest stays for the next request), or, when error is set, a failure.
// The bytes come `times` times over, without being stored more than once.
struct Read {
    std::string bytes;
    files::DWORD error = 0;
    std::uint64_t times = 1;
};

inline Read bytes(std::string chunk) { return Read{std::move(chunk), 0, 1}; }
inline Read failure(files::DWORD error) { return Read{{}, error, 1}; }
inline Read repeated(std::string chunk, std::uint64_t times) { return Read{std::move(chunk), 0, times}; }

// Makes `path` openable; once the script is used up, reads bring 0 bytes.
void addFile(const std::string& path, std::vector<Read> script);
// Makes opening `path` fail with the given error.
void refuseOpen(const std::string& path, files::DWORD error);
// Makes closing a handle of `path` fail with the given error.
void failClose(const std::string& path, files::DWORD error);
// What GetStdHandle gives: a handle reading this script.
void setStandardInput(std::vector<Read> script);

// Forgets every file and every count.
void reset();

std::size_t openHandles();
// Every count that the reader asked ReadFile for, in order.
const std::vector<files::DWORD>& readRequests();

// One request to ReadFile: the path whose handle it read ("" for the
// standard input), the count asked for, and what came (bytes or a failure).
struct Request {
    std::string path;
    files::DWORD count = 0;
    std::string bytes;
    files::DWORD error = 0;
    bool operator==(const Request&) const = default;
};
// Every request, in order, when asked to keep them (they cost memory).
void keepRequests();
const std::vector<Request>& requests();

}  // namespace scripted
