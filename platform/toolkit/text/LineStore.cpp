#include "LineStore.h"

#include <algorithm>

#include "platform/memory/Prefault.h"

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

// The pages of reserved room are asked for a stretch ahead of the bytes, in
// one go rather than a fault at each (memory::prefault): measured, a run
// whose lines all differ goes a tenth faster. Only a stretch ahead, so that
// the room a last batch leaves unfilled is never taken from the system.
void LineStore::prefaultAhead(Segment& segment) noexcept {
    std::string& bytes = segment.bytes;
    segment.prefaulted = memory::prefaultAhead(bytes.data(), bytes.capacity(), segment.prefaulted, bytes.size());
}

void LineStore::reserve(std::size_t bytes, std::size_t lines) {
    Segment& segment = lastSegment();
    segment.bytes.reserve(segment.bytes.size() + bytes);
    segment.ends.reserve(segment.ends.size() + lines);
    segment.prefaulted = segment.bytes.size();
    prefaultAhead(segment);
}

LineStore::Segment& LineStore::lastSegment() {
    if (segments_.empty() || segments_.back().holdsTaken) {
        segments_.emplace_back();
        try {
            firstLines_.push_back(size_);
        } catch (...) {
            segments_.pop_back();
            throw;
        }
    }
    return segments_.back();
}

// Grown by doubling, so that edits one after another do not each take memory.
void LineStore::makeRoom(Segment& segment, std::size_t bytes, std::size_t lines) {
    std::string& buffer = segment.bytes;
    if (bytes > buffer.capacity() - buffer.size())
        buffer.reserve(std::max(buffer.size() + bytes, 2 * buffer.capacity()));
    std::vector<std::size_t>& ends = segment.ends;
    if (lines > ends.capacity() - ends.size()) ends.reserve(std::max(ends.size() + lines, 2 * ends.capacity()));
}

void LineStore::noteAppended(std::size_t bytes) {
    if (size_ > 0 && bytes > (*this)[longest_].size()) longest_ = size_;
    ++size_;
    byteSize_ += bytes;
}

void LineStore::append(std::string_view line) {
    Segment& segment = lastSegment();
    segment.ends.push_back(segment.bytes.size() + line.size());
    try {
        segment.bytes.append(line);
    } catch (...) {
        segment.ends.pop_back();
        throw;
    }
    if (segment.prefaulted != 0 && segment.bytes.size() + memory::kPrefaultAhead / 2 > segment.prefaulted)
        prefaultAhead(segment);
    noteAppended(line.size());
}

void LineStore::appendTaken(memory::LineBytes&& line) {
    if (line.size() < kKeptBytes) {
        append(line.view());
        return;
    }
    line.shrinkToFit();
    if (!segments_.empty() && segments_.back().ends.empty()) {  // left by reserve()
        segments_.pop_back();
        firstLines_.pop_back();
    }
    Segment segment;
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

// The room is taken first: a failure leaves the store without any of them.
void LineStore::append(const LineStore& lines) {
    const std::size_t count = lines.size();
    makeRoom(lastSegment(), lines.byteSize(), count);
    for (std::size_t i = 0; i < count; ++i) append(lines[i]);
}

void LineStore::append(LineStore&& lines) {
    if (lines.byteSize() < kKeptBytes) {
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
        // Room first, so that the moves below cannot fail half way.
        segments_.reserve(segments_.size() + lines.segments_.size());
        firstLines_.reserve(firstLines_.size() + lines.segments_.size());
        for (Segment& segment : lines.segments_) {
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
    if (segments_.empty() || (segments_.size() == 1 && !segments_.front().holdsTaken)) return;
    Segment merged;
    merged.bytes.reserve(byteSize_);
    merged.ends.reserve(size_);
    for (const Segment& segment : segments_) {
        const std::size_t base = merged.bytes.size();
        merged.bytes.append(segment.data(), segment.ends.empty() ? 0 : segment.ends.back());
        for (const std::size_t end : segment.ends) merged.ends.push_back(base + end);
    }
    segments_.clear();
    segments_.push_back(std::move(merged));
    firstLines_.assign(1, 0);
}

// Every allocation comes first, the change after it cannot fail: a failure
// leaves the lines as they were, their bytes and offsets in step.
void LineStore::replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines) {
    mergeSegments();
    Segment& segment = lastSegment();
    const std::size_t begin = first == 0 ? 0 : segment.ends[first - 1];
    const std::size_t end = count == 0 ? begin : segment.ends[first + count - 1];
    std::string joined;
    std::vector<std::size_t> newEnds;
    newEnds.reserve(lines.size());
    for (const auto& line : lines) {
        joined += line;
        newEnds.push_back(begin + joined.size());
    }
    const std::size_t removed = end - begin;
    makeRoom(segment, joined.size() > removed ? joined.size() - removed : 0,
             lines.size() > count ? lines.size() - count : 0);
    segment.bytes.replace(begin, removed, joined.data(), joined.size());
    const auto shift = static_cast<std::ptrdiff_t>(joined.size()) - static_cast<std::ptrdiff_t>(removed);
    auto& ends = segment.ends;
    const auto tail = ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(first),
                                 ends.begin() + static_cast<std::ptrdiff_t>(first + count));
    for (auto it = tail; it != ends.end(); ++it)
        *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + shift);
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(first), newEnds.begin(), newEnds.end());
    size_ = ends.size();
    byteSize_ = segment.bytes.size();
    longest_ = 0;
    for (std::size_t i = 1; i < size_; ++i)
        if (segment.line(i).size() > segment.line(longest_).size()) longest_ = i;
}

}  // namespace toolkit
