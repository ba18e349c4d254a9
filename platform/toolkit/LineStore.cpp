/*
 * Stores lines in a list of segments, where a segment holds either many short lines end to end
 * with their end offsets, or one long line taken over whole. firstLines_ runs parallel to
 * segments_ and gives the index of each segment's first line, so the two must grow and shrink
 * together. Appends go to the segment that lastSegment() gives and are counted by noteAppended();
 * replace() merges several segments into one before it edits offsets.
 */
#include "LineStore.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace toolkit {

std::string_view LineStore::operator[](std::size_t index) const noexcept {
    if (segments_.size() == 1) return segments_.front().line(index);
    const auto segment = std::upper_bound(firstLines_.begin(), firstLines_.end(), index) - firstLines_.begin() - 1;
    return segments_[static_cast<std::size_t>(segment)].line(index - firstLines_[static_cast<std::size_t>(segment)]);
}

void LineStore::clear() noexcept {
    segments_.clear();
    firstLines_.clear();
    size_ = byteSize_ = longest_ = 0;
}

namespace {

// Asks the system for the pages of a room that is about to be filled, in
// one go instead of a fault at every page: measured, a run whose lines all
// differ goes a tenth faster. Advice only, where the system takes it.
void prefault([[maybe_unused]] const void* room, [[maybe_unused]] std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    // Rounds the start up and the end down, so that only pages lying wholly inside the room are
    // touched. A room at 5000 of 10000 bytes gives 8192 to 12288, one page; a small room gives
    // nothing.
    const auto begin = (reinterpret_cast<std::uintptr_t>(room) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(room) + size) & ~(kPage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

void LineStore::reserve(std::size_t bytes, std::size_t lines) {
    Segment& segment = lastSegment();
    segment.bytes.reserve(segment.bytes.size() + bytes);
    segment.ends.reserve(segment.ends.size() + lines);
    prefault(segment.bytes.data() + segment.bytes.size(), segment.bytes.capacity() - segment.bytes.size());
    prefault(segment.ends.data() + segment.ends.size(), (segment.ends.capacity() - segment.ends.size()) * sizeof(std::size_t));
}

// A segment holding a taken line accepts no more lines, so a new one is opened after it. That one
// starts at line size_ and may stay empty if nothing is appended.
LineStore::Segment& LineStore::lastSegment() {
    if (segments_.empty() || segments_.back().holdsTaken) {
        segments_.emplace_back();
        firstLines_.push_back(size_);
    }
    return segments_.back();
}

void LineStore::noteAppended(std::size_t bytes) {
    // The line is already in its segment but not yet counted, so size_ is its index. The first
    // line needs no comparison, as longest_ is 0 then, and a line of equal length does not
    // displace the earlier one.
    if (size_ > 0 && bytes > (*this)[longest_].size()) longest_ = size_;
    ++size_;
    byteSize_ += bytes;
}

void LineStore::append(std::string_view line) {
    Segment& segment = lastSegment();
    segment.bytes.append(line);
    segment.ends.push_back(segment.bytes.size());
    noteAppended(line.size());
}

// Lines under kTakenBytes are copied like others; a longer one gives its buffer to a segment of
// its own, which saves copying its bytes.
void LineStore::appendTaken(std::string&& line) {
    if (line.size() < kTakenBytes) {
        append(std::string_view(line));
        return;
    }
    if (!segments_.empty() && segments_.back().ends.empty()) {  // left by reserve()
        segments_.pop_back();
        firstLines_.pop_back();
    }
    Segment segment;
    // The size has to be read before the move below empties the line.
    segment.ends.push_back(line.size());
    segment.holdsTaken = true;
    segment.taken = std::move(line);
    firstLines_.push_back(size_);
    try {
        segments_.push_back(std::move(segment));
    } catch (...) {
        firstLines_.pop_back();
        line = std::move(segment.taken);  // the caller keeps its line
        throw;
    }
    noteAppended(segments_.back().taken.size());
}

void LineStore::append(const LineStore& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) append(lines[i]);
}

void LineStore::append(LineStore&& lines) {
    // Small stores are copied, so that many of them make no crowd of segments.
    constexpr std::size_t kMovedBytes = 64 * 1024;
    if (lines.byteSize() < kMovedBytes) {
        append(static_cast<const LineStore&>(lines));
    } else if (empty()) {
        *this = std::move(lines);
    } else {
        const bool longer = lines[lines.longest_].size() > (*this)[longest_].size();
        const std::size_t candidate = size_ + lines.longest_;
        if (segments_.back().ends.empty()) {  // left by reserve()
            segments_.pop_back();
            firstLines_.pop_back();
        }
        for (Segment& segment : lines.segments_) {
            // A segment that reserve() opened and nobody filled has no lines to bring along.
            if (segment.ends.empty()) continue;
            firstLines_.push_back(size_);
            size_ += segment.ends.size();
            byteSize_ += segment.bytes.size();
            segments_.push_back(std::move(segment));
        }
        if (longer) longest_ = candidate;
    }
    lines.clear();
}

void LineStore::mergeSegments() {
    if (segments_.size() <= 1) return;
    Segment merged;
    merged.bytes.reserve(byteSize_);
    merged.ends.reserve(size_);
    for (const Segment& segment : segments_) {
        const std::size_t base = merged.bytes.size();
        merged.bytes.append(segment.data(), segment.ends.empty() ? 0 : segment.ends.back());
        // Offsets count from the start of their own segment, so they are moved by the bytes
        // already merged: ends {2, 5} and {4} become {2, 5, 9}. Line indexes do not change, which
        // keeps longest_ right.
        for (const std::size_t end : segment.ends) merged.ends.push_back(base + end);
    }
    segments_.clear();
    segments_.push_back(std::move(merged));
    firstLines_.assign(1, 0);
}

void LineStore::replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines) {
    mergeSegments();
    Segment& segment = lastSegment();
    const std::size_t begin = first == 0 ? 0 : segment.ends[first - 1];
    const std::size_t end = count == 0 ? begin : segment.ends[first + count - 1];
    std::string joined;
    std::vector<std::size_t> newEnds;
    for (const auto& line : lines) {
        joined += line;
        newEnds.push_back(begin + joined.size());
    }
    segment.bytes.replace(begin, end - begin, joined.data(), joined.size());
    // Signed, because the text may shrink: in the example it is 1 - 3 = -2, which moves the last
    // end from 6 to 4.
    const auto shift = static_cast<std::ptrdiff_t>(joined.size()) - static_cast<std::ptrdiff_t>(end - begin);
    auto& ends = segment.ends;
    const auto tail = ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(first),
                                 ends.begin() + static_cast<std::ptrdiff_t>(first + count));
    for (auto it = tail; it != ends.end(); ++it) *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + shift);
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(first), newEnds.begin(), newEnds.end());
    size_ = ends.size();
    byteSize_ = segment.bytes.size();
    // The longest line may have been replaced, so all lines are compared again; the first of
    // equals wins.
    longest_ = 0;
    for (std::size_t i = 1; i < size_; ++i)
        if (segment.line(i).size() > segment.line(longest_).size()) longest_ = i;
}

}  // namespace toolkit
