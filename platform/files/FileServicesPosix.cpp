// The file services over POSIX open/read/close.
//
// Error numbers are those of Windows, so that the reader's codes and
// messages mean the same on every system. errno values map as follows:
//   ENOENT                      2 when the folder holding the file exists,
//                               3 when a folder on the path is missing
//   ENOTDIR                     3 (a path component is not a folder)
//   EMFILE, ENFILE              4
//   EACCES, EPERM, EISDIR       5; a folder opened as a file is 5 too
//   EBADF                       6   ERROR_INVALID_HANDLE
//   ENOMEM                      8   ERROR_NOT_ENOUGH_MEMORY
//   ENXIO, ENODEV, EOPNOTSUPP   1   ERROR_INVALID_FUNCTION (sockets, absent devices)
//   EINVAL                      87  ERROR_INVALID_PARAMETER
//   ECONNRESET, EPIPE           109 ERROR_BROKEN_PIPE, which ends the input
//   ENAMETOOLONG                206 ERROR_FILENAME_EXCED_RANGE
//   EIO                         1117 ERROR_IO_DEVICE
//   ELOOP                       1921 ERROR_CANT_RESOLVE_FILENAME
//   anything else               31  ERROR_GEN_FAILURE
//
// Share modes: POSIX has none, and advisory locks bind only programs that
// ask for them, so the layer takes no lock. While a file is read, others may
// write to it, rename it or delete it. Where Windows refuses the writer,
// this layer notices the writing instead: what identifies a regular file's
// content (device, inode, size and modification time) is taken at open and
// compared when a read meets the end, and at close. A file that changed
// fails that operation with 32, the number Windows gives while another
// program holds the file; so does one that ended before the size it had at
// open, except on the file systems whose files have sizes that are not
// their content (sysfs, procfs and their kind: a pseudo-file of a few bytes
// has a size of 4096, or 0). The change time is not looked at: a rename,
// a new link or a deletion moves it without changing a byte that is read,
// and writing moves the modification time too. Reading by others changes
// nothing of it; pipes, terminals and devices, and the standard input, are
// not looked at.
//
// Reads: every handle keeps a read-ahead of its own (ReadAhead.h), refilled
// by one read() only when it is used up, and the reader's small requests are
// served from it. So bytes that came before a failure are always handed out
// before the failure, which comes at the request where it happened. Files
// are not mapped into memory: measured, plain read() into the read-ahead is
// faster, a disk that fails under a mapping cannot be stopped, and the
// holes of a sparse file would be filled.
//
// FIFOs are read as a blocking read would read them: a FIFO opened before
// its writer came is not at its end until a writer has come and gone, so
// a producer that starts a moment after the run is waited for.
//
// Stopping (StoppableReads): a fill on a stopped thread fails with 995; one
// that has to wait for a pipe, a FIFO's writer, a terminal or a device
// waits in poll() for its input or for the stop, whichever comes first.
// The standard input is read by one thread at a time (StandardInputHold.h).

#include "FileHandles.h"
#include "ProgramServices.h"
#include "StandardInputHold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace files {

namespace {

constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_IO_DEVICE = 1117;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

thread_local DWORD lastError = 0;

HANDLE refused(DWORD error) {
    lastError = error;
    return INVALID_HANDLE_VALUE;
}

DWORD windowsError(int posixError) {
    switch (posixError) {
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENXIO:
    case ENODEV:
    case EOPNOTSUPP: return ERROR_INVALID_FUNCTION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ECONNRESET:
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EIO: return ERROR_IO_DEVICE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    default: return ERROR_GEN_FAILURE;
    }
}

// The bytes of the well-formed UTF-8 character at `bytes`, 0 when there is
// none (a stray, overlong or cut byte sequence, a surrogate, or a value past
// U+10FFFF).
std::size_t utf8CharacterLength(const unsigned char* bytes, std::size_t available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u;
    } else {
        return 0;
    }
    if (available < length) return 0;
    for (std::size_t at = 1; at < length; ++at) {
        if ((bytes[at] & 0xC0u) != 0x80u) return 0;
        value = value << 6 | (bytes[at] & 0x3Fu);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return overlong || surrogate || value > 0x10FFFF ? 0 : length;
}

// ENOENT does not say whether the file or a folder above it is missing.
DWORD missingEntryError(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return ERROR_FILE_NOT_FOUND;  // the current folder exists
    std::string folder(path, slash == path ? 1 : static_cast<std::size_t>(slash - path));
    struct stat status;
    const bool folderExists = ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// What tells a regular file's content apart, as far as the system keeps it.
struct Identity {
    explicit Identity(const struct stat& status)
        : device(status.st_dev), inode(status.st_ino), size(status.st_size), modified(status.st_mtim) {}

    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }

    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
};

// Whether the files of the file system that holds `fd` have sizes that are
// their content: false for those whose files the kernel makes up as they
// are read.
bool sizesAreContent(int fd) {
#if defined(__linux__)
    struct statfs system;
    if (::fstatfs(fd, &system) != 0) return true;
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case 0x62656570:  // configfs, whose number the system's headers lack
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC: return false;
    default: return true;
    }
#else
    static_cast<void>(fd);
    return true;
#endif
}

struct OpenFile final : HeldFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}

    int fd;
    std::optional<Identity> atOpen;  // for a regular file: what it was when opened
    bool fifo = false;               // every fill waits in poll() first: see fetch()
    bool sizeIsContent = true;       // a read that ends before atOpen->size has lost bytes
    std::uint64_t bytesRead = 0;     // from the file so far
};

OpenFile& openFile(HANDLE handle) { return static_cast<OpenFile&>(heldFile(handle)); }

// Whether the regular file is still what it was at open; true for others.
bool unchanged(const OpenFile& file) {
    if (!file.atOpen) return true;
    struct stat status;
    return ::fstat(file.fd, &status) == 0 && Identity(status) == *file.atOpen;
}

// The standard input, or null while descriptor 0 is closed. Made once and
// kept for the life of the process, so that input read ahead for one run is
// still there for the next; the thread that holds it (StandardInputHold)
// makes it.
OpenFile* standardInput() {
    static OpenFile* input = nullptr;
    if (!input && ::fcntl(0, F_GETFD) != -1) input = new (std::nothrow) OpenFile(0);
    return input;
}

}  // namespace

struct StoppableReads::State {
    std::atomic<bool> stopped{false};
    int wakeUp[2] = {-1, -1};  // a pipe: a byte in it wakes the reading thread's wait
};

namespace {

// The stop of this thread's reads, while a StoppableReads lives on it.
thread_local StoppableReads::State* readStop = nullptr;

bool readsStopped() { return readStop && readStop->stopped.load(); }

// Waits until the descriptor has input (or its end, or an error, which the
// read then tells); false when the thread's reads were stopped first.
bool awaitInput(int fd) {
    pollfd requests[2] = {{fd, POLLIN, 0}, {readStop ? readStop->wakeUp[0] : -1, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(requests, 2, -1);
        if (readsStopped()) return false;
        if (ready > 0 && requests[0].revents != 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // the read will tell
    }
}

}  // namespace

BOOL failed(DWORD error) {
    lastError = error;
    return FALSE;
}

// The one read() that fills the read-ahead: 0 and the count, or the
// Windows error number. Meeting the end of a regular file, it checks that
// the file is whole and unchanged.
DWORD fetch(HeldFile& held, unsigned char* into, std::size_t size, std::size_t& got) {
    auto& file = static_cast<OpenFile&>(held);
    if (readsStopped()) return ERROR_OPERATION_ABORTED;
    // Files of ours are non-blocking. The standard input, shared with other
    // programs, is not ours to make so: unless it is a regular file, the
    // read waits in poll() first. So does a FIFO's, where read() gives the
    // end while no writer has come yet, and poll() waits until one has
    // written or has come and gone.
    struct stat status;
    bool await = file.fifo || (&file == standardInput() && ::fstat(file.fd, &status) == 0 && !S_ISREG(status.st_mode));
    for (;;) {
        if (await && !awaitInput(file.fd)) return ERROR_OPERATION_ABORTED;
        const ssize_t count = ::read(file.fd, into, size);
        if (count > 0) {
            file.bytesRead += static_cast<std::uint64_t>(count);
            got = static_cast<std::size_t>(count);
            return 0;
        }
        if (count == 0) {
            const bool cutShort =
                file.atOpen && file.sizeIsContent && file.bytesRead < static_cast<std::uint64_t>(file.atOpen->size);
            if (cutShort || !unchanged(file)) return ERROR_SHARING_VIOLATION;
            got = 0;
            return 0;
        }
        await = errno == EAGAIN || errno == EWOULDBLOCK;
        if (!await && errno != EINTR) return windowsError(errno);
    }
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    // The layer opens existing files for reading, and nothing else.
    if (!fileName || desiredAccess != GENERIC_READ || creationDisposition != OPEN_EXISTING) {
        return refused(ERROR_INVALID_PARAMETER);
    }
    // Non-blocking, so that a FIFO without a writer opens at once, and a
    // read that has to wait (for a FIFO's writer, or what a silent one
    // writes next, or a terminal) waits in poll(), where a stop wakes it.
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return refused(errno == ENOENT ? missingEntryError(fileName) : windowsError(errno));
    }
    struct stat status;
    DWORD error = 0;
    if (::fstat(fd, &status) != 0) {
        error = windowsError(errno);
    } else if (S_ISDIR(status.st_mode)) {
        error = ERROR_ACCESS_DENIED;
    }
    OpenFile* file = error ? nullptr : new (std::nothrow) OpenFile(fd);
    if (!file) {
        ::close(fd);
        return refused(error ? error : ERROR_NOT_ENOUGH_MEMORY);
    }
    file->fifo = S_ISFIFO(status.st_mode);
    if (S_ISREG(status.st_mode)) {
        file->atOpen.emplace(status);
        file->sizeIsContent = sizesAreContent(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return static_cast<HeldFile*>(file);
}

bool isStandardInput(const HeldFile& file) { return &file == standardInput(); }

DWORD closeFile(HeldFile& held) {
    auto* file = &static_cast<OpenFile&>(held);
    const bool wasUnchanged = unchanged(*file);
    const int result = ::close(file->fd);
    const int closeError = errno;
    delete file;
    // The descriptor is gone even when close() reports a failure (Linux).
    if (result != 0 && closeError != EINTR) return windowsError(closeError);
    return wasUnchanged ? 0 : ERROR_SHARING_VIOLATION;
}

HANDLE GetStdHandle(DWORD stdHandle) {
    if (stdHandle != STD_INPUT_HANDLE) return refused(ERROR_INVALID_PARAMETER);
    if (readStop && !standardInputHold().take(readsStopped)) return refused(ERROR_OPERATION_ABORTED);
    OpenFile* input = standardInput();
    if (!input) return refused(ERROR_INVALID_HANDLE);
    return static_cast<HeldFile*>(input);
}

DWORD GetLastError() { return lastError; }

std::size_t PathLength(LPCSTR path) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(path);
    const std::size_t size = std::strlen(path);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < size; ++characters) {
        const std::size_t length = utf8CharacterLength(bytes + at, size - at);
        if (length == 0) return size;  // not UTF-8: its bytes
        at += length;
    }
    return characters;
}

BOOL GetFileSizeEx(HANDLE handle, LONGLONG* fileSize) {
    if (!validHandle(handle)) return failed(ERROR_INVALID_HANDLE);
    struct stat status;
    if (::fstat(openFile(handle).fd, &status) != 0) return failed(windowsError(errno));
    if (!S_ISREG(status.st_mode)) return failed(ERROR_INVALID_FUNCTION);
    *fileSize = status.st_size;
    return TRUE;
}

StoppableReads::StoppableReads() : state_(new State) {
    // Without the pipe, a stop still fails every read that has yet to begin.
    if (::pipe2(state_->wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) state_->wakeUp[0] = state_->wakeUp[1] = -1;
    readStop = state_;
}

StoppableReads::~StoppableReads() {
    if (readStop == state_) readStop = nullptr;
    standardInputHold().release();
    for (const int end : state_->wakeUp)
        if (end >= 0) ::close(end);
    delete state_;
}

void StoppableReads::stop() noexcept {
    state_->stopped.store(true);
    standardInputHold().wakeWaiters();
    const char byte = 1;
    if (state_->wakeUp[1] >= 0) {
        const ssize_t written = ::write(state_->wakeUp[1], &byte, 1);  // a full pipe wakes as well
        static_cast<void>(written);
    }
}

}  // namespace files
