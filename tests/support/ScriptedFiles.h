#pragma once
// A backend of the file services for tests: files whose reads follow a
// script of byte chunks and failures, so that short reads, block boundaries
// and failures in the middle of a file can be forced on the reader, and
// reads that hang. Any thread may use it; the last error and the stop of
// reads are each thread's own, as the system's are.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/ProgramServices.h"

namespace scripted {

// One answer of ReadFile: up to the requested count of these bytes (the
// rest stays for the next request), or, when error is set, a failure.
// The bytes come `times` times over, without being stored more than once.
// A read that hangs at a gate waits first, whatever stops its thread's
// reads, until the gate is opened: as a read of a disk that stops answering.
struct Read {
    std::string bytes;
    files::DWORD error = 0;
    std::uint64_t times = 1;
    int gate = 0;  // 0: none
};

inline Read bytes(std::string chunk) { return Read{std::move(chunk), 0, 1}; }
inline Read failure(files::DWORD error) { return Read{{}, error, 1}; }
inline Read repeated(std::string chunk, std::uint64_t times) { return Read{std::move(chunk), 0, times}; }
inline Read hang(std::string chunk, int gate = 1) { return Read{std::move(chunk), 0, 1, gate}; }

// Makes `path` openable; once the script is used up, reads bring 0 bytes.
void addFile(const std::string& path, std::vector<Read> script);
// Makes opening `path` fail with the given error.
void refuseOpen(const std::string& path, files::DWORD error);
// Makes closing a handle of `path` fail with the given error.
void failClose(const std::string& path, files::DWORD error);
// What GetStdHandle gives: a handle reading this script.
void setStandardInput(std::vector<Read> script);

// Forgets every file and every count. No read may hang then.
void reset();

// The reads that hang now, and opening a gate: the reads that hang there
// then give what they hold, and later ones pass it at once.
std::size_t hangingReads();
void openGate(int gate = 1);
// How many StoppableReads live, on any thread: a run's thread has ended its
// reads once it has none.
std::size_t stoppableReads();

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
