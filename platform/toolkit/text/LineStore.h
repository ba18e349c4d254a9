#pragma once
// Lines of bytes kept end to end in a few large buffers, so that holding a
// million lines costs their bytes and one offset each, appending a line
// costs a copy, not an allocation, and handing a whole store over to
// another one moves its buffers instead of copying them. A long line that is
// handed over keeps its own buffer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/LineBytes.h"

namespace toolkit {

class LineStore {
public:
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t byteSize() const noexcept { return byteSize_; }

    std::string_view operator[](std::size_t index) const noexcept;

    // The index of a line with the most bytes; 0 when there is none.
    std::size_t longestLine() const noexcept { return longest_; }

    void clear() noexcept;
    // Each of the following throws std::bad_alloc when the system has not the
    // memory; the lines are then as they were.

    // Room for this many more bytes and lines before the buffers grow, for
    // room that is about to be filled: the pages of its bytes are asked for
    // a stretch ahead of the lines as they come.
    void reserve(std::size_t bytes, std::size_t lines);
    void append(std::string_view line);
    // Appends a line the caller has no more use for: a long one keeps its
    // memory, without a copy, and gives back what it has spare; `line` is
    // left empty. A short one is copied.
    void appendTaken(memory::LineBytes&& line);
    void append(const LineStore& lines);
    // Takes the lines over, leaving `lines` empty.
    void append(LineStore&& lines);
    // Replaces `count` lines from `first` on with `lines`.
    void replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines);

private:
    // Lines end to end in one buffer: `bytes`, or `taken` for a segment of
    // one long line that was handed over.
    struct Segment {
        std::string bytes;  // every line, without separators
        memory::LineBytes taken;
        bool holdsTaken = false;
        std::size_t prefaulted = 0;     // bytes of `bytes` whose pages were asked for; 0: none asked
        std::vector<std::size_t> ends;  // ends[i]: offset just past line i; ascending
        const char* data() const noexcept { return holdsTaken ? taken.data() : bytes.data(); }
        std::string_view line(std::size_t index) const noexcept {
            const std::size_t begin = index == 0 ? 0 : ends[index - 1];
            return std::string_view(data() + begin, ends[index] - begin);
        }
    };
    // From this many bytes on, a line or a store handed over keeps its own
    // buffer, which costs less than copying it; fewer are copied, so that
    // many small ones make no crowd of segments.
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    Segment& lastSegment();  // one that lines can be appended to
    static void prefaultAhead(Segment& segment) noexcept;
    // Room for this many more bytes and lines in `segment`.
    static void makeRoom(Segment& segment, std::size_t bytes, std::size_t lines);
    // Into one segment of bytes, which replace() edits in place.
    void mergeSegments();
    void noteAppended(std::size_t bytes);

    std::vector<Segment> segments_;        // the lines in order; only a last one left by reserve() is empty
    std::vector<std::size_t> firstLines_;  // firstLines_[k]: the index of segment k's first line
    std::size_t size_ = 0;
    std::size_t byteSize_ = 0;
    std::size_t longest_ = 0;  // a line with the most bytes
};

}  // namespace toolkit
