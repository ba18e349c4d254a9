#pragma once
// Reads one input file, front to back, as a sequence of lines.
//
// A line ends at a carriage return (13); one line feed (10) directly after it
// belongs to the line end, a line feed anywhere else is an ordinary byte.
// Byte 26, or the physical end of the input, ends the input for good. Bytes
// pass into lines unchanged.
//
// No operation raises: a failure becomes the thread's pending result
// (IoCheck.h), which the caller raises with checkIO() after each operation.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory/LineBytes.h"

namespace comparison {

// A line without its line end: any bytes but 13 and 26, zero bytes included.
using Line = std::string;

// The bytes with a meaning.
inline constexpr unsigned char kCarriageReturn = 13;  // ends a line
inline constexpr unsigned char kLineFeed = 10;        // right after a 13, part of the line end
inline constexpr unsigned char kEndOfText = 26;       // ends the input, and is never consumed

class TextLineReader {
public:
    // Every fetch asks the system for exactly this many bytes.
    static constexpr std::uint32_t kBlockSize = 128;
    // The longest path that can be opened, as the system counts it
    // (files::PathLength: characters, or UTF-16 units on Windows); a longer
    // one is refused.
    static constexpr std::size_t kMaxPathLength = 259;

    TextLineReader() = default;
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // Closed, with the path as given and an empty buffer. Releases nothing:
    // a file still open stays open and can no longer be reached through
    // this reader. Cannot fail.
    void assign(std::string_view path);

    // Opens the assigned file, or the standard input for an empty path. An
    // open reader is closed first; a failure of that close stays pending but
    // does not stop the open. A path longer than kMaxPathLength, or one
    // holding a zero byte, opens nothing: 3, as for a path the system
    // cannot find. Pending: 102, 3, or the system's error number.
    void open();

    // Replaces `line` with the next line and moves past its line end. Once
    // the input has ended, gives empty lines without failure and without
    // asking the system. Pending: 104, or the system's error number.
    void readLine(Line& line);

    // Reads the next line as readLine does, without copying it where it can
    // be helped: the view is into the reader's own buffer when the line lies
    // within the block fetched last, else into `spill`, which then holds the
    // line. The view stays valid until the next operation on this reader.
    // A long line grows in `spill` without copies, and a pane can keep it.
    std::string_view readLineInPlace(memory::LineBytes& spill);

    // Reads the next line as readLine does and answers whether it equals
    // `other`. Comparing while reading spares copying the bytes of a line
    // that turns out equal: `line` receives the line only when it differs,
    // and is left empty otherwise. `agreeing`, where given, gets a length
    // of beginning that a line that differs surely shares with `other`,
    // found on the way (0 for a line that lay in one block): where a long
    // line differs is looked for from there on.
    bool readLineComparing(std::string_view other, memory::LineBytes& line, std::size_t* agreeing = nullptr);

    // Whether the input has ended; consumes nothing and looks at most one
    // block ahead. Pending: 104, or the system's error number.
    bool eof();

    // Releases the file; the reader is closed even when the system reports
    // a failure. The standard input is left open, and so is the reader on
    // it. Pending: 103, or the system's error number.
    void close();

    // Closes a file that the reader holds open, ignoring any failure and
    // leaving the pending result alone: for cleaning up after a failed run.
    void release() noexcept;

    bool isOpen() const noexcept { return state_ == State::Open; }
    const std::string& path() const noexcept { return path_; }

    // How far the reader has come since it was opened, for showing progress:
    // the bytes fetched from the system, and the file's size (-1 for an
    // input without one, such as a pipe or a terminal). Any thread may ask
    // while another one reads.
    struct Progress {
        std::uint64_t bytesRead = 0;
        std::int64_t size = -1;
    };
    Progress progress() const noexcept {
        return {bytesRead_.load(std::memory_order_relaxed), size_.load(std::memory_order_relaxed)};
    }

    // For reading two inputs in step (PairReading.h), over what the reader
    // holds and what its file layer holds read ahead, without copying:
    //
    // The bytes of the buffer not yet consumed: held() of them from
    // heldBytes() on, and kScanRoom more that may be read (their values
    // mean nothing).
    std::uint32_t held() const noexcept { return end_ - position_; }
    const unsigned char* heldBytes() const noexcept { return buffer_ + position_; }
    // The whole blocks that the file layer holds read ahead past the
    // buffer, which the next fetches would get without asking the system:
    // where they lie, and their size (0 when there are none).
    const unsigned char* blocksAhead(std::uint32_t& size) const noexcept;
    // Consumes `count` bytes: those held, and past them those of the blocks
    // ahead, at most all of them. The blocks that it reaches into are taken
    // as that many fetches would take them, and the last becomes the buffer.
    void advance(std::uint32_t count) noexcept;
    // Whether both read the same input, whose blocks they then take in turn.
    bool sharesInputWith(const TextLineReader& other) const noexcept { return handle_ == other.handle_; }

    // Room for reading 16 bytes at a time from any place of the block.
    static constexpr std::uint32_t kScanRoom = 16;

private:
    enum class State { Unassigned, Closed, Open };
    enum class Source { File, StandardInput };

    // Fetches the next block into an emptied buffer. False when the system
    // failed: the failure is pending, the buffer stays empty, and the caller
    // goes on as if it had met byte 26. At the end of the input, stores a 26.
    bool fetchBlock();
    // Content of a line: hands every run of bytes up to the next 13 or 26
    // to takePiece(const char*, size_t); that 13 or 26 stays unconsumed.
    // The whole blocks read ahead that the line fills go in one piece.
    template <typename TakePiece>
    void readContent(TakePiece takePiece);
    // Takes the whole blocks read ahead that hold no 13 or 26 as one piece
    // of a line, as fetching them one by one would; the buffer is used up.
    template <typename TakePiece>
    void takeLineBlocksAhead(TakePiece& takePiece);
    // Line end: up to and including the next 13, stopping before a 26, and
    // a 10 right after that 13.
    void consumeLineEnd();
    // The rest of a line whose beginning is in `line` already: what a read
    // line does after its first fetch.
    template <typename Bytes>
    void readRestOfLine(Bytes& line);
    // The rest of a line that readLineComparing compares with `other`.
    // Fills `line` only when the whole line differs from `other`.
    bool compareRestOfLine(std::string_view other, memory::LineBytes& line, std::size_t& agreeing);

    // The next byte to look at, fetching when the buffer is used up; false
    // when a fetch failed.
    bool haveByte() { return position_ < end_ || fetchBlock(); }

    // Finds every 13 and 26 in the block at once, which is much cheaper than
    // looking for them line by line; done when first needed.
    void markLineStops() noexcept;
    // The index of the first 13 or 26 at or after position_, or end_.
    std::uint32_t nextLineStop() noexcept;
    // Whether the next line, with its line end, lies in the buffer, so that
    // reading it takes no fetch; then `stop` is the index of its 13 or 26.
    bool lineLiesInBuffer(std::uint32_t& stop) noexcept;
    // Adds bytes fetched to the progress.
    void countFetched(std::uint64_t bytes) noexcept;

    State state_ = State::Unassigned;
    Source source_ = Source::File;                       // meaningful while open
    std::string path_;                                   // as assigned
    void* handle_ = nullptr;                             // the open file or standard input; null otherwise
    unsigned char buffer_[kBlockSize + kScanRoom] = {};  // the block; bytes past kBlockSize are never used
    std::uint32_t end_ = 0;                              // valid bytes in buffer_
    std::uint32_t position_ = 0;                         // next byte to consume; position_ <= end_
    bool stopsMarked_ = false;                           // lineStops_ describes this block
    std::uint64_t lineStops_[2] = {};                    // bit i set: buffer_[i] is 13 or 26, for i < end_
    // Written by the reading thread only; atomic for progress().
    std::atomic<std::uint64_t> bytesRead_{0};  // fetched since the open
    std::atomic<std::int64_t> size_{-1};       // found at the open; -1: none
};

}  // namespace comparison
