// The POSIX layer of the file services: Windows error numbers for POSIX
// conditions, opening that never hangs, reads that wait for a writer (a
// FIFO's too, until one has come), and files written by others while they
// are held.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/files/ProgramServices.h"
#include "support/TempDir.h"

using namespace files;

namespace {

// OPEN_EXISTING makes a missing file a refusal rather than a new file, so the tests can look at
// the error. The caller gets INVALID_HANDLE_VALUE on refusal and otherwise owns the handle and
// must close it.
HANDLE openForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The error number with which opening `path` is refused, 0 when it opens.
DWORD openError(const std::string& path) {
    const HANDLE handle = openForReading(path);
    if (handle != INVALID_HANDLE_VALUE) {
        // Closed at once, so a path that opens unexpectedly does not keep a descriptor in use for
        // the cases after it.
        CloseHandle(handle);
        return 0;
    }
    // Asked for right after the refused open, before another call can replace the number.
    return GetLastError();
}

// Stops at the first request that fails or gives no bytes, and the caller cannot tell which it
// was. Tests that must know the difference keep the last result in a loop of their own.
std::string readEverything(HANDLE handle) {
    std::string all;
    char block[128];
    DWORD count = 0;
    while (ReadFile(handle, block, sizeof block, &count, nullptr) && count > 0) all.append(block, count);
    return all;
}

// Binding a Unix socket creates its name in the file system, and the name stays there when the
// descriptor is closed. What remains is a socket file to try to open, with nobody behind it.
void makeSocketFile(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() writes no terminating zero. The zeroed address and the one byte held back supply it.
    // A longer path would be cut here without notice and the socket bound under another name.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

}  // namespace

TEST(PosixFileServices, RefusedOpensGiveWindowsErrorNumbers) {
    TempDir folder;
    const std::string file = folder.write("file.txt", "x");
    std::filesystem::create_symlink(folder.path("nowhere"), folder.path("dangling"));
    // The link's target is its own path, so resolving it never arrives at a file.
    std::filesystem::create_symlink(folder.path("loop"), folder.path("loop"));
    makeSocketFile(folder.path("socket"));
    struct Case {
        const char* name;
        std::string path;
        DWORD error;
    };
    // POSIX reports ENOENT both for a missing file and for a missing folder on the way to it,
    // while the numbers expected here differ: 2 when only the last name is missing, 3 when a
    // folder before it is. The link to nowhere counts as a missing file, and a file used as a
    // folder as a missing folder.
    const Case cases[] = {
        {"missing file", folder.path("missing.txt"), 2},
        {"missing file in the current folder", "rovnemer-no-such-file.txt", 2},
        {"missing folder", folder.path("missing/file.txt"), 3},
        {"missing folder with a trailing slash", folder.path("missing/"), 3},
        {"a file used as a folder", file + "/inner", 3},
        {"a folder", folder.makeFolder("folder"), 5},
        {"the root folder", "/", 5},
        {"a link to nowhere", folder.path("dangling"), 2},
        {"a link to itself", folder.path("loop"), 1921},
        {"a name too long", folder.path(std::string(300, 'n')), 206},
        {"a socket", folder.path("socket"), 1},
        {"an empty name", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openError(c.path), c.error);
    }
}

TEST(PosixFileServices, AccessRefusedGives5) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir folder;
    const std::string file = folder.write("secret.txt", "x");
    // With no permission bits left, even the owner is refused, unless the superuser runs the test,
    // hence the skip above.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(openError(file), 5u);
}

TEST(PosixFileServices, TooManyOpenFilesGives4) {
    TempDir folder;
    // Written before the limit is lowered, because creating the file needs a free descriptor too.
    const std::string file = folder.write("file.txt", "x");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // No descriptor is free once the limit is the lowest one not in use.
    int lowestFree = ::dup(0);
    ::close(lowestFree);
    // The copy keeps the hard limit, so the soft limit can be raised again without privileges. If
    // descriptors 0 to 2 are in use, dup() gives 3, and a limit of 3 allows only 0 to 2: the next
    // open has no number to take.
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Only the open runs under the lowered limit. The result is kept and the limit restored before
    // the check, so that reporting a failure and the tests that follow have descriptors again.
    const DWORD error = openError(file);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(error, 4u);
}

TEST(PosixFileServices, AFifoOpensAtOnceAndWaitsForAWriterThatComesLaterAsCatDoes) {
    struct Case {
        const char* name;
        std::string written;  // by a writer that opens after the reader has begun to read
    };
    const Case cases[] = {
        {"a writer that writes and goes", "late\r\n"},
        {"a writer that comes and goes without a word", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string fifo = folder.path("fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // No writer exists yet, and its thread starts only after this line. An open that waited
        // for one, as a blocking POSIX open of a FIFO does, would hang here.
        const HANDLE handle = openForReading(fifo);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "no writer is needed to open it";
        std::thread writer([&] {
            // Gives the main thread time to be waiting in its read before the writer opens the
            // FIFO.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The unnamed stream closes at the end of this statement, which is what ends the data
            // for the reader. With an empty text the FIFO is still opened and closed, and the read
            // has to end with no bytes.
            std::ofstream(fifo, std::ios::binary) << c.written;
        });
        EXPECT_EQ(readEverything(handle), c.written);
        writer.join();
        EXPECT_TRUE(CloseHandle(handle));
    }
}

// No writer ever comes, so only the stop can end the read. That also keeps the pointer valid: the
// StoppableReads object lives on the reader's stack, and the reader cannot leave its scope before
// stop() has been called.
TEST(PosixFileServices, AStopEndsTheWaitForAFifosWriter) {
    TempDir folder;
    const std::string fifo = folder.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<StoppableReads*> stops;
    std::promise<DWORD> error;
    std::thread reader([&] {
        StoppableReads reads;
        stops.set_value(&reads);
        const HANDLE handle = openForReading(fifo);
        char block[128];
        DWORD count = 0;
        const bool read = ReadFile(handle, block, sizeof block, &count, nullptr);
        // Taken before CloseHandle, which could change the last error.
        error.set_value(read ? 0 : GetLastError());
        CloseHandle(handle);
    });
    // Nothing makes this wait until the read has begun. The stop may come before the open, before
    // the read or during the wait, and the read must end as aborted in each case.
    stops.get_future().get()->stop();
    EXPECT_EQ(error.get_future().get(), ERROR_OPERATION_ABORTED);
    reader.join();
}

TEST(PosixFileServices, NonBlockingStandardInputIsWaitedFor) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // Keeps the real standard input so that it can be put back. The flag set on the pipe's read
    // end belongs to the open pipe end, not to the descriptor number, so descriptor 0 is
    // non-blocking too after dup2.
    const int saved = ::dup(0);
    ::dup2(ends[0], 0);
    ::close(ends[0]);
    // Until this thread writes, a plain read() of the empty pipe would fail with EAGAIN. The layer
    // must wait instead of passing that on as an error or an end. Closing the write end then lets
    // readEverything finish.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::write(ends[1], "typed", 5), 5);
        ::close(ends[1]);
    });
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    const std::string all = readEverything(input);
    writer.join();
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(all, "typed");
    EXPECT_TRUE(CloseHandle(input));
    EXPECT_NE(::fcntl(0, F_GETFD), -1) << "closing the standard input's handle keeps descriptor 0";
}

TEST(PosixFileServices, ClosedStandardInputCannotBeTaken) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, which has not taken it yet
    // The block runs in a child process, so closing descriptor 0 leaves this one's standard input
    // alone. The child exits with 0 only if the handle was refused and the error number is the
    // expected one.
    EXPECT_EXIT(
        {
            ::close(0);
            const bool refused = GetStdHandle(STD_INPUT_HANDLE) == INVALID_HANDLE_VALUE;
            std::exit(refused && GetLastError() == ERROR_INVALID_HANDLE ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PosixFileServices, ReadFailureGivesItsErrorNumber) {
    // Reading a process's memory at address 0 fails with EIO.
    const HANDLE handle = openForReading("/proc/self/mem");
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    char block[128];
    // Starts at a value other than 0, so the last check proves that the failed read set the count
    // itself.
    DWORD count = 99;
    EXPECT_FALSE(ReadFile(handle, block, sizeof block, &count, nullptr));
    EXPECT_EQ(GetLastError(), 1117u);
    EXPECT_EQ(count, 0u);
    CloseHandle(handle);
}

TEST(PosixFileServices, OnlyReadingExistingFilesIsOffered) {
    TempDir folder;
    const std::string file = folder.write("file.txt", "x");
    // The file exists and can be read, so each refusal comes from the arguments: here the access
    // asked for, below the way of opening.
    EXPECT_EQ(CreateFileA(file.c_str(), 0x40000000u, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 87u);
    EXPECT_EQ(CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, 2, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 87u);
}

TEST(PosixFileServices, AFileChangedWhileItIsHeldFailsAtItsEndAndAtClose) {
    const std::string content(200'000, 'c');  // a few read-aheads long
    struct Case {
        const char* name;
        // Run on the path after the first read, while the handle is held.
        std::function<void(const std::string& path)> change;
        bool endFails;    // the read that meets the end fails with 32
        bool closeFails;  // and so does closing
    };
    const Case cases[] = {
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 100); }, true, true},
        {"rewritten at its size",
         [&](const std::string& path) {
             // The size stays the same, so only the file's times can give this change away. The
             // unnamed stream is closed, and its bytes written out, before reading goes on.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(content.size(), 'r');
         },
         true, true},
        {"added to", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; },
         true, true},
        {"only read by others",
         [](const std::string& path) {
             // >> stops at white space, and the content has none, so this reads the whole file.
             std::string all;
             std::ifstream(path, std::ios::binary) >> all;
         },
         false, false},
        // Its change time moves, but not a byte of what is read.
        {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, false, false},
        {"renamed over by another file",
         [](const std::string& path) {
             std::ofstream(path + ".new", std::ios::binary) << "another";
             // The name now leads to another file, while the handle still holds the old one, whose
             // bytes have not changed.
             std::filesystem::rename(path + ".new", path);
         },
         false, false},
        {"renamed", [](const std::string& path) { std::filesystem::rename(path, path + ".old"); }, false, false},
        {"given other permissions",
         [](const std::string& path) { std::filesystem::permissions(path, std::filesystem::perms::owner_read); }, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string path = folder.write("held.txt", content);
        // Puts the write time an hour back before the open, so that a change made moments later
        // gets a clearly different time, however coarse the file system's clock.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        const HANDLE handle = openForReading(path);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        char block[128];
        DWORD count = 0;
        ASSERT_TRUE(ReadFile(handle, block, sizeof block, &count, nullptr));  // a known read: the first
        c.change(path);
        std::size_t total = count;
        // Keeps the last result, since a failed read and a plain end both stop the loop.
        BOOL read = TRUE;
        while ((read = ReadFile(handle, block, sizeof block, &count, nullptr)) && count > 0) total += count;
        if (c.endFails) {
            EXPECT_FALSE(read);
            EXPECT_EQ(GetLastError(), 32u);
            EXPECT_GE(total, 128u) << "what was read before still came";
        } else {
            EXPECT_TRUE(read);
            EXPECT_EQ(total, content.size());
        }
        EXPECT_EQ(CloseHandle(handle), c.closeFails ? FALSE : TRUE);
        // The error number is looked at only after a failed close; a successful one need not set
        // it.
        if (c.closeFails) {
            EXPECT_EQ(GetLastError(), 32u);
        }
    }
}

TEST(PosixFileServices, AFileChangedAfterItsEndWasMetFailsAtClose) {
    TempDir folder;
    const std::string path = folder.write("held.txt", "all of it");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    const HANDLE handle = openForReading(path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readEverything(handle), "all of it");
    // The end was already met without a complaint, so closing is the only call left that can
    // report the added byte.
    std::ofstream(path, std::ios::binary | std::ios::app) << "!";
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), 32u);
}

// Cut short by another program while it is read: the bytes that came before
// are the file's, and the request that meets the new end fails with 32, as
// does closing it.
TEST(PosixFileServices, AFileCutShortWhileItIsReadHandsOutOnlyItsBytesThenFailsWith32) {
    TempDir folder;
    const std::string path = folder.write("cut.txt", std::string(600'000, 'x'));
    const HANDLE handle = openForReading(path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    char block[128];
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(handle, block, 128, &count, nullptr));
    // Cuts 600,000 bytes to 1000 after 128 were handed out. The size alone shows the change, so
    // the write time need not be put back first.
    std::filesystem::resize_file(path, 1000);

    std::string rest;
    BOOL read = TRUE;
    while ((read = ReadFile(handle, block, 128, &count, nullptr)) && count > 0) rest.append(block, count);
    EXPECT_FALSE(read);
    EXPECT_EQ(GetLastError(), 32u);
    EXPECT_EQ(count, 0u);
    // The length is left open, because bytes past the first 1000 may have been read ahead before
    // the cut. What matters is that each byte is an 'x': zeros filled in for the lost part would
    // fail here.
    EXPECT_EQ(rest, std::string(rest.size(), 'x')) << "only bytes that were the file's";
    const unsigned char* held = nullptr;
    ASSERT_TRUE(PeekReadAhead(handle, &held, &count));
    EXPECT_EQ(count, 0u);
    // Asking again must repeat the failure, not turn it into an ordinary end of file.
    EXPECT_FALSE(ReadFile(handle, block, 128, &count, nullptr));
    EXPECT_EQ(GetLastError(), 32u);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), 32u);
}

// Reading the holes of a sparse file gives zeros and allocates nothing, in
// the system's temporary folder and in memory (tmpfs), where a file's pages
// are its storage.
TEST(PosixFileServices, ReadingASparseFileLeavesItsHolesUnallocated) {
    TempDir temporary;
    std::vector<std::filesystem::path> folders = {temporary.root()};
    std::error_code noMemoryFolder;
    const std::filesystem::path inMemory = "/dev/shm";
    // The error_code form does not throw, so a system without this folder just tests the temporary
    // one.
    if (std::filesystem::is_directory(inMemory, noMemoryFolder)) folders.push_back(inMemory);
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.string());
        // The process number keeps runs at the same time apart in the shared memory folder.
        const std::string path = (folder / ("rovnemer-sparse-" + std::to_string(::getpid()))).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 64 << 20), 0);
        // Writes 5 bytes just past a hole of 64 << 20 = 67,108,864 bytes, making the file
        // 67,108,869 bytes long.
        ASSERT_EQ(::pwrite(fd, "end\r\n", 5, 64 << 20), 5);
        ::close(fd);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        const HANDLE handle = openForReading(path);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        std::uint64_t zeros = 0, total = 0;
        std::vector<char> block(1 << 16);
        DWORD count = 0;
        while (ReadFile(handle, block.data(), static_cast<DWORD>(block.size()), &count, nullptr) && count > 0) {
            // Counts only within the bytes this read gave; the rest of the block may still hold
            // older ones.
            zeros += static_cast<std::uint64_t>(std::count(block.begin(), block.begin() + count, '\0'));
            total += count;
        }
        EXPECT_TRUE(CloseHandle(handle));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Removed by hand, since a file in the memory folder lies outside the TempDir, and before
        // the checks, but after the second stat, which needs the path.
        std::filesystem::remove(path);
        EXPECT_EQ(total, (64u << 20) + 5);
        // "end\r\n" contains no zero byte, so the zeros must number exactly the size of the hole.
        EXPECT_EQ(zeros, 64u << 20);
        EXPECT_EQ(after.st_blocks, before.st_blocks) << "blocks allocated by reading";
    }
}
