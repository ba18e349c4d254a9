#include "MarkFinder.h"

#include <algorithm>

#include "DisplayText.h"

namespace toolkit {

namespace {

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

// Lines short enough, with enough between their ends, compared character
// by character.
void MarkFinder::findFinely(std::string_view first, std::string_view second, std::size_t prefix, std::size_t suffix,
                            PairMarks& marks) {
    const std::size_t firstBetween = first.size() - prefix - suffix;
    const std::size_t secondBetween = second.size() - prefix - suffix;
    const bool worthComparing = first.size() <= kMostLine && second.size() <= kMostLine &&
                                firstBetween <= kMostBetween && secondBetween <= kMostBetween;
    if (!worthComparing) {
        marks.append(prefix, suffix);
        return;
    }
    const bool utf8 = isValidUtf8(first);
    if (utf8 != isValidUtf8(second)) {  // shown in two ways: compared as bytes alone
        marks.append(prefix, suffix);
        return;
    }
    // Whole characters: where a character begins and ends is the same in
    // both lines within their agreeing ends.
    std::size_t from = prefix;
    std::size_t firstTo = first.size() - suffix;
    std::size_t secondTo = second.size() - suffix;
    if (utf8) {
        while (from > 0 && continues(first[from])) --from;
        while (firstTo < first.size() && continues(first[firstTo])) ++firstTo, ++secondTo;
    }
    decode(first, from, firstTo, utf8, first_);
    decode(second, from, secondTo, utf8, second_);
    if (!compare()) {
        marks.append(prefix, suffix);
        return;
    }
    joinNearOnes();
    if (found_.size() <= 1) {
        marks.append(prefix, suffix);
        return;
    }
    for (PairStretch& stretch : found_) {  // characters to bytes
        stretch.first = {first_.starts[stretch.first.begin], first_.starts[stretch.first.end]};
        stretch.second = {second_.starts[stretch.second.begin], second_.starts[stretch.second.end]};
    }
    marks.append(from, first.size() - firstTo, found_);
}

void MarkFinder::decode(std::string_view line, std::size_t from, std::size_t to, bool utf8, Side& side) {
    side.codes.clear();
    side.starts.clear();
    for (std::size_t at = from; at < to;) {
        side.starts.push_back(at);
        if (utf8) {
            side.codes.push_back(decodeUtf8At(line, at));
        } else {
            side.codes.push_back(static_cast<unsigned char>(line[at]));
            ++at;
        }
    }
    side.starts.push_back(to);
}

// The greedy comparison that finds the fewest edits (Myers, 1986): for each
// number of edits d, how far along each diagonal k = x - y the first line
// can be read, x its characters and y the second's, taking agreeing
// characters as they come; each step's frontier is kept to trace the edits
// back from the end.
bool MarkFinder::compare() {
    const auto n = static_cast<int>(first_.codes.size());
    const auto m = static_cast<int>(second_.codes.size());
    const int most = std::min(kMostEdits, n + m);
    const int width = 2 * most + 3;  // diagonals -most - 1 .. most + 1
    const auto at = [width, most](int d, int k) { return static_cast<std::size_t>(d) * width + (k + most + 1); };
    // Every value read below was written first: no need to clear.
    frontiers_.resize(std::max(frontiers_.size(), static_cast<std::size_t>(most + 1) * width));
    int edits = -1;
    for (int d = 0; d <= most && edits < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            const int* previous = d == 0 ? nullptr : &frontiers_[at(d - 1, 0)];
            const bool down = d == 0 || k == -d || (k != d && previous[k - 1] < previous[k + 1]);
            int x = d == 0 ? 0 : down ? previous[k + 1] : previous[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && first_.codes[x] == second_.codes[y]) ++x, ++y;
            frontiers_[at(d, k)] = x;
            if (x >= n && y >= m) {
                edits = d;
                break;
            }
        }
    }
    if (edits < 0) return false;
    // Back from the end: each edit, and the agreeing characters after it.
    found_.clear();
    int x = n;
    int y = m;
    for (int d = edits; d > 0; --d) {
        const int k = x - y;
        const int* previous = &frontiers_[at(d - 1, 0)];
        const bool down = k == -d || (k != d && previous[k - 1] < previous[k + 1]);
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = previous[previousK];
        const int previousY = previousX - previousK;
        const int editX = down ? previousX : previousX + 1;  // where the agreeing run after the edit starts
        const int editY = down ? previousY + 1 : previousY;
        // The edit takes away first_[previousX] or adds second_[previousY].
        const Stretch firstPart{static_cast<std::size_t>(previousX), static_cast<std::size_t>(editX)};
        const Stretch secondPart{static_cast<std::size_t>(previousY), static_cast<std::size_t>(editY)};
        if (!found_.empty() && x == editX && y == editY) {
            found_.back().first.begin = firstPart.begin;  // nothing agrees between: one stretch
            found_.back().second.begin = secondPart.begin;
        } else {
            found_.push_back({firstPart, secondPart});
        }
        x = previousX;
        y = previousY;
    }
    std::reverse(found_.begin(), found_.end());
    return true;
}

// Agreeing text no longer than the stretches on either side of it is more
// noise than help: it goes into one stretch with them.
void MarkFinder::joinNearOnes() {
    const auto size = [](const PairStretch& s) {
        return std::max(s.first.end - s.first.begin, s.second.end - s.second.begin);
    };
    std::size_t kept = 0;
    for (std::size_t i = 1; i < found_.size(); ++i) {
        PairStretch& last = found_[kept];
        const std::size_t between = found_[i].first.begin - last.first.end;
        if (between <= size(last) && between <= size(found_[i])) {
            last.first.end = found_[i].first.end;
            last.second.end = found_[i].second.end;
        } else {
            found_[++kept] = found_[i];
        }
    }
    if (!found_.empty()) found_.resize(kept + 1);
}

}  // namespace toolkit
