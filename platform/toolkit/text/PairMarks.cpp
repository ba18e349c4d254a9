/*
 * Keeps, for each pair of lines, where the two differ, packed as variable-length numbers in the
 * byte buffers of one or more pieces. A record holds the agreeing prefix, then the suffix doubled
 * with a low bit that tells whether a list of stretches follows. Records have no fixed size, so
 * each piece notes the offset of every kStride-th one, and a lookup finds the piece, jumps to the
 * nearest noted offset and skips forward. Appending writes to the last piece, while another
 * store's pieces are taken over whole and renumbered.
 */
#include "PairMarks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace toolkit {

namespace {

// Writes `number` at `at`, 7 bits a byte, the last with its high bit clear;
// past what it wrote.
char* put(char* at, std::size_t number) noexcept {
    // The low bits go first: 300 is written as 0xAC 0x02, its low seven bits 0x2C with the high
    // bit set, then 300 >> 7 = 2.
    while (number >= 0x80) {
        *at++ = static_cast<char>(0x80 | (number & 0x7F));
        number >>= 7;
    }
    *at++ = static_cast<char>(number);
    return at;
}

// Has no bound of its own: `at` must stand on the first byte of a number that put() wrote, and is
// left just past it.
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
    // An odd second number means that a count follows, then three numbers a stretch: a count of 2
    // is followed by 6 numbers.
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

void PairMarks::Piece::reserve(std::size_t room) {
    // bytes.size() is the room and `size` the part in use, so put() can write through a plain
    // pointer. Room at least doubles: a full 256 bytes asked for 20 more becomes 512.
    if (bytes.size() - size >= room) return;
    bytes.resize(std::max({bytes.size() * 2, size + room, std::size_t{256}}));
}

void PairMarks::append(std::size_t prefix, std::size_t suffix, const std::vector<PairStretch>& stretches) {
    Piece& piece = lastPiece();
    // Room first, so that the record goes in whole or not at all: 10 bytes
    // at most a number.
    constexpr std::size_t kMostBytes = 10;
    piece.reserve((2 + (stretches.empty() ? 0 : 1 + 3 * stretches.size())) * kMostBytes);
    // Noted before the record is written, while piece.size is still its offset. This is the last
    // step that can throw; the count and size change only after it.
    if (piece.count % kStride == 0) piece.starts.push_back(static_cast<std::uint32_t>(piece.size));
    char* at = piece.bytes.data() + piece.size;
    at = put(put(at, prefix), suffix * 2 + (stretches.empty() ? 0 : 1));
    if (!stretches.empty()) {
        at = put(at, stretches.size());
        std::size_t after = prefix;  // in the first line
        for (const PairStretch& stretch : stretches) {
            // Stretches must ascend without overlapping, the first beginning no earlier than the
            // prefix, or this difference would wrap. The second line's beginnings are not stored,
            // as the agreeing text between stretches is equally long in both lines.
            at = put(at, stretch.first.begin - after);
            at = put(put(at, stretch.first.end - stretch.first.begin), stretch.second.end - stretch.second.begin);
            after = stretch.first.end;
        }
    }
    piece.size = static_cast<std::size_t>(at - piece.bytes.data());
    ++piece.count;
    ++size_;
}

void PairMarks::append(PairMarks&& marks) {
    if (marks.empty()) return;
    // With the room taken first, the moves below cannot fail half way. Only `first` needs changing
    // in a moved piece, since its offsets count from its own buffer.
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
    Piece& piece = pieces_.back();
    // Cut to the used part first, as shrink_to_fit() keeps everything within size(). Only the last
    // piece is trimmed.
    piece.bytes.resize(piece.size);
    piece.bytes.shrink_to_fit();
    piece.starts.shrink_to_fit();
}

std::size_t PairMarks::byteSize() const noexcept {
    std::size_t bytes = 0;
    for (const Piece& piece : pieces_)
        bytes += piece.bytes.capacity() + piece.starts.capacity() * sizeof(std::uint32_t);
    return bytes;
}

const char* PairMarks::record(std::size_t index) const {
    // The piece wanted is the last whose `first` is not above the index, which must be below
    // size_. With pieces starting at 0 and 100, index 130 is record 30 of the second; were the
    // stride 8, that means starts[3] and 6 skips.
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
        // Prefix 3 and suffix 2 in a line of 10 give {3, 8}. The clamping keeps the stretch in
        // order and within `length` even for a line shorter than the record implies.
        const std::size_t end = length >= suffix ? length - suffix : 0;
        stretches.push_back({std::min(prefix, length), std::max(std::min(prefix, length), end)});
        return;
    }
    // Walks the chosen line: the gaps serve both lines, the sizes differ. With prefix 4, gap 0 and
    // sizes 2 and 3, then gap 4, the next stretch begins at 10 in the first line and 11 in the
    // second.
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
