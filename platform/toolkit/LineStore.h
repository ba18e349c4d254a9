#pragma once
// Lines of bytes kept end to end in one buffer, so that holding a million
// lines costs their bytes and one offset each, and appending one costs a
// copy, not an allocation.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class LineStore {
public:
    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::size_t byteSize() const noexcept { return bytes_.size(); }

    std::string_view operator[](std::size_t index) const noexcept {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }

    // The index of a line with the most bytes; 0 when there is none.
    std::size_t longestLine() const noexcept { return longest_; }

    void clear() noexcept;
    void append(std::string_view line);
    void append(const LineStore& lines);
    // Replaces `count` lines from `first` on with `lines`.
    void replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines);

private:
    void findLongest() noexcept;

    std::string bytes_;               // every line, end to end, without separators
    std::vector<std::size_t> ends_;   // ends_[i]: offset just past line i; ascending
    std::size_t longest_ = 0;         // a line with the most bytes
};

}  // namespace toolkit
