#pragma once
// File services that the system has not: the program's own, beside those
// of FileServices.h, and given by the same backend.

#include <cstddef>

#include "FileServices.h"

namespace files {

// So that the reader can look at what the layer has read ahead where it
// lies, instead of copying it out block by block:
//
// The bytes that the next ReadFile calls on the handle get without asking
// the system: where they are, and how many (0 when none are held). They
// stay where they are until a ReadFile has to ask the system again.
BOOL PeekReadAhead(HANDLE file, const unsigned char** bytes, DWORD* count);
// What `times` ReadFile calls of `count` bytes each do, all of those bytes
// among those PeekReadAhead shows, without copying them anywhere. Cannot fail.
void TakeReadAhead(HANDLE file, DWORD count, DWORD times);

// How long the system counts the zero-terminated path to be, against the
// longest that the program opens: Windows counts the UTF-16 units that the
// path becomes in the system's code page; POSIX counts characters where
// the path is UTF-8, else bytes.
std::size_t PathLength(LPCSTR path);

// For a run on a thread of its own that the user may stop. While one lives
// on a thread, any other thread can stop that thread's reads: a read that
// waits for input, a wait for the standard input while another thread
// holds it (StandardInputHold.h), and every later one, fail with
// ERROR_OPERATION_ABORTED. (Windows: over CancelSynchronousIo, which wakes
// only a read that has begun; stop() is therefore to be repeated until the
// reading thread is done.) Its end lets go of the standard input.
class StoppableReads {
public:
    StoppableReads();  // on the reading thread
    ~StoppableReads();
    StoppableReads(const StoppableReads&) = delete;
    StoppableReads& operator=(const StoppableReads&) = delete;

    // From any thread, any number of times.
    void stop() noexcept;

    struct State;  // the layer's own

private:
    State* state_;
};

}  // namespace files
