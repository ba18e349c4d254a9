#include "PairMarks.h"

#include <algorithm>
#include <iterator>

namespace toolkit {

namespace {

void put(std::string& bytes, std::uint64_t number) {
    while (number >= 0x80) {
        bytes += static_cast<char>(0x80 | (number & 0x7F));
        number >>= 7;
    }
    bytes += static_cast<char>(number);
}

std::uint64_t take(const char*& at) noexcept {
    std::uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        number |= std::uint64_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) return number;
    }
}

// Past the record at `at`.
void skip(const char*& at) noexcept {
    take(at);
    if (take(at) & 1)
        for (std::uint64_t numbers = take(at) * 3; numbers > 0; --numbers) take(at);
}

}  // namespace

void PairMarks::clear() noexcept {
    pieces_.clear();
    size_ = 0;
}

PairMarks::Piece& PairMarks::lastPiece() {
    if (pieces_.empty()) pieces_.emplace_back();
    return pieces_.back();
}

void PairMarks::beginRecord(Piece& piece) {
    if (piece.count % kStride == 0) piece.starts.push_back(static_cast<std::uint32_t>(piece.bytes.size()));
}

void PairMarks::append(std::size_t prefix, std::size_t suffix) { append(prefix, suffix, {}); }

void PairMarks::append(std::size_t prefix, std::size_t suffix, const std::vector<PairStretch>& stretches) {
    Piece& piece = lastPiece();
    const std::size_t bytes = piece.bytes.size();
    const std::size_t starts = piece.starts.size();
    try {
        beginRecord(piece);
        put(piece.bytes, prefix);
        put(piece.bytes, std::uint64_t{suffix} * 2 + (stretches.empty() ? 0 : 1));
        if (!stretches.empty()) {
            put(piece.bytes, stretches.size());
            std::size_t at = prefix;  // in the first line
            for (const PairStretch& stretch : stretches) {
                put(piece.bytes, stretch.first.begin - at);
                put(piece.bytes, stretch.first.end - stretch.first.begin);
                put(piece.bytes, stretch.second.end - stretch.second.begin);
                at = stretch.first.end;
            }
        }
    } catch (...) {
        piece.bytes.resize(bytes);
        piece.starts.resize(starts);
        throw;
    }
    ++piece.count;
    ++size_;
}

void PairMarks::append(PairMarks&& marks) {
    if (marks.empty()) return;
    pieces_.reserve(pieces_.size() + marks.pieces_.size());
    for (Piece& piece : marks.pieces_) {
        if (piece.count == 0) continue;
        piece.first = size_;
        size_ += piece.count;
        pieces_.push_back(std::move(piece));
    }
    marks.clear();
}

void PairMarks::shrinkToFit() {
    if (pieces_.empty()) return;
    pieces_.back().bytes.shrink_to_fit();
    pieces_.back().starts.shrink_to_fit();
}

std::size_t PairMarks::byteSize() const noexcept {
    std::size_t bytes = 0;
    for (const Piece& piece : pieces_)
        bytes += piece.bytes.capacity() + piece.starts.capacity() * sizeof(std::uint32_t);
    return bytes;
}

const char* PairMarks::record(std::size_t index) const {
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), index,
                                        [](std::size_t wanted, const Piece& piece) { return wanted < piece.first; });
    const Piece& piece = *std::prev(after);
    const std::size_t inPiece = index - piece.first;
    const char* at = piece.bytes.data() + piece.starts[inPiece / kStride];
    for (std::size_t skipped = inPiece % kStride; skipped > 0; --skipped) skip(at);
    return at;
}

std::size_t PairMarks::prefix(std::size_t index) const {
    const char* at = record(index);
    return static_cast<std::size_t>(take(at));
}

void PairMarks::stretches(std::size_t index, bool second, std::size_t length, std::vector<Stretch>& stretches) const {
    stretches.clear();
    const char* at = record(index);
    const auto prefix = static_cast<std::size_t>(take(at));
    const std::uint64_t suffixAndKind = take(at);
    if ((suffixAndKind & 1) == 0) {
        const auto suffix = static_cast<std::size_t>(suffixAndKind / 2);
        const std::size_t end = length >= suffix ? length - suffix : 0;
        stretches.push_back({std::min(prefix, length), std::max(std::min(prefix, length), end)});
        return;
    }
    std::size_t place = prefix;
    for (std::uint64_t count = take(at); count > 0; --count) {
        place += static_cast<std::size_t>(take(at));
        const auto inFirst = static_cast<std::size_t>(take(at));
        const auto inSecond = static_cast<std::size_t>(take(at));
        const std::size_t size = second ? inSecond : inFirst;
        stretches.push_back({std::min(place, length), std::min(place + size, length)});
        place += size;
    }
}

}  // namespace toolkit
