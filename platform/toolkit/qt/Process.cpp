// What the Linux program's process must be before anything else of it runs.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>

#include "platform/toolkit/Backend.h"

namespace toolkit {

namespace {

// Descriptors 0, 1 and 2 that the program was started without are opened on
// /dev/null before the display connection is made, which would otherwise
// take the lowest of them: an empty path would then read the display's
// bytes as its input instead of an empty one. They are opened for reading
// only, so that writing to a closed output still fails as it did: the help
// sent to a closed output is told as not written.
void openClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one: those below it are open.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

// One heap for every thread. A run works on a thread of its own, and a
// thread's own heap keeps the address space it once took reserved after it
// is freed: after a run that used up the memory, the window's thread could
// not get the memory to go on where the address space is limited.
void shareOneHeap() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

void prepareProcess() {
    openClosedStandardDescriptors();
    shareOneHeap();
}

}  // namespace toolkit
