#include "LineStore.h"

namespace toolkit {

void LineStore::clear() noexcept {
    bytes_.clear();
    ends_.clear();
    longest_ = 0;
}

void LineStore::append(std::string_view line) {
    bytes_.append(line);
    ends_.push_back(bytes_.size());
    if (line.size() > (*this)[longest_].size()) longest_ = ends_.size() - 1;
}

void LineStore::append(const LineStore& lines) {
    const std::size_t base = bytes_.size();
    const std::size_t firstNew = ends_.size();
    bytes_.append(lines.bytes_);
    ends_.reserve(ends_.size() + lines.ends_.size());
    for (const std::size_t end : lines.ends_) ends_.push_back(base + end);
    if (!lines.empty() && lines[lines.longest_].size() > (*this)[longest_].size())
        longest_ = firstNew + lines.longest_;
}

void LineStore::replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines) {
    const std::size_t begin = first == 0 ? 0 : ends_[first - 1];
    const std::size_t end = count == 0 ? begin : ends_[first + count - 1];
    std::string joined;
    std::vector<std::size_t> newEnds;
    for (const auto& line : lines) {
        joined += line;
        newEnds.push_back(begin + joined.size());
    }
    bytes_.replace(begin, end - begin, joined);
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(joined.size()) - static_cast<std::ptrdiff_t>(end - begin);
    auto tail = ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(first),
                            ends_.begin() + static_cast<std::ptrdiff_t>(first + count));
    for (auto it = tail; it != ends_.end(); ++it) *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + shift);
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(first), newEnds.begin(), newEnds.end());
    findLongest();
}

void LineStore::findLongest() noexcept {
    longest_ = 0;
    for (std::size_t i = 1; i < ends_.size(); ++i)
        if ((*this)[i].size() > (*this)[longest_].size()) longest_ = i;
}

}  // namespace toolkit
