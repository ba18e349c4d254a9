// A disk that fails under the POSIX file layer: read() itself fails with
// EIO for one file, or ends it early, from a chosen call on (this program
// is linked with read() wrapped). The run ends at once with the system's
// code, after the bytes that came before the failure.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "comparison/CompareFiles.h"
#include "comparison/IoCheck.h"
#include "platform/errors/Exception.h"
#include "platform/files/ReadAhead.h"
#include "support/RecordingPlaces.h"
#include "support/TempDir.h"

namespace {

// The file whose reads fail, how many of its reads succeed first, and how
// the others fail: with this error, or, with 0, by ending the file.
ino_t failingInode = 0;
int readsBeforeFailure = 0;
int failure = EIO;

}  // namespace

extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {
    struct stat status {};
    if (failingInode != 0 && ::fstat(fd, &status) == 0 && status.st_ino == failingInode) {
        if (readsBeforeFailure == 0) {
            if (failure == 0) return 0;
            errno = failure;
            return -1;
        }
        --readsBeforeFailure;
    }
    return __real_read(fd, buffer, size);
}

namespace {

// Line `n` of a file marked with `mark`: 98 bytes.
std::string line(char mark, int n) {
    char text[128];
    std::snprintf(text, sizeof text, "%c%097d", mark, n);
    return text;
}

// Lines of 100 bytes with their CR LF.
std::string lines(char mark, int count) {
    std::string bytes;
    for (int n = 0; n < count; ++n) bytes += line(mark, n) + "\r\n";
    return bytes;
}

}  // namespace

TEST(FailingDisk, AReadThatFailsEndsTheRunAtOnceWithItsCodeAfterTheBytesBeforeIt) {
    constexpr std::size_t kFill = files::ReadAhead::kSize;
    struct Case {
        const char* name;
        bool secondFails;
        int readsBefore;
        int failure;
        std::size_t pairsShown;  // the differing pairs read before the failure
        int code;
    };
    const Case cases[] = {
        {"the first file's first read", false, 0, EIO, 0, 1117},
        {"the first file's second read", false, 1, EIO, kFill / 100, 1117},
        {"the first file's third read", false, 2, EIO, 2 * kFill / 100, 1117},
        {"the second file's first read", true, 0, EIO, 0, 1117},
        {"the second file's second read", true, 1, EIO, kFill / 100, 1117},
        // Nothing tells the change but the bytes that are missing: a
        // file cut short and grown again as quickly as the file system's
        // clock ticks keeps its size and time.
        {"the first file ending before its size, unchanged", false, 1, 0, kFill / 100, 32},
        {"the second file ending before its size, unchanged", true, 2, 0, 2 * kFill / 100, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string first = folder.write("first.txt", lines('a', 10'000));
        const std::string second = folder.write("second.txt", lines('b', 10'000));
        struct stat status {};
        ASSERT_EQ(::stat((c.secondFails ? second : first).c_str(), &status), 0);
        failingInode = status.st_ino;
        readsBeforeFailure = c.readsBefore;
        failure = c.failure;
        comparison::setPendingIOResult(0);
        comparison::TextLineReader firstReader, secondReader;
        RecordingPlaces results;
        int code = 0;
        try {
            comparison::compareFiles(firstReader, secondReader, first, second, results.places());
        } catch (const EInOutError& error) {
            code = error.code();
        }
        failingInode = 0;
        EXPECT_EQ(code, c.code);
        ASSERT_EQ(results.firstFilePane.lines.size(), c.pairsShown);
        for (std::size_t n = 0; n < c.pairsShown; ++n)
            ASSERT_EQ(results.firstFilePane.lines[n], line('a', static_cast<int>(n)));
        EXPECT_FALSE(results.linesProcessedLabel.text);
        EXPECT_FALSE(firstReader.isOpen());
        EXPECT_FALSE(secondReader.isOpen());
    }
}
