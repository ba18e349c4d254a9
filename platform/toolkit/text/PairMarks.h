#pragma once
// Where the lines of pairs differ: for pair k (line k of a first pane
// against line k of a second), the stretches of bytes of each line that
// differ. The worker that finds them appends a few bytes a pair, never a
// copy of a line; two paired panes keep one store between them, in the
// pieces the worker handed over.
//
// A pair is kept as how far its lines agree from their beginnings and from
// their ends, which gives one stretch in each line, and, where the lines
// were short enough to compare character by character (MarkFinder.h), as
// the several stretches that gives.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit {

// Bytes [begin, end) of a line. An empty stretch stands where the other
// line of the pair has more.
struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Stretch&, const Stretch&) = default;
};

// A stretch of a pair: where it lies in the first line and in the second.
struct PairStretch {
    Stretch first;
    Stretch second;
};

class PairMarks {
public:
    std::size_t size() const noexcept { return size_; }  // pairs
    bool empty() const noexcept { return size_ == 0; }
    void clear() noexcept;

    // Each of these throws std::bad_alloc when the system has not the
    // memory; the marks are then as they were.

    // The next pair: its lines agree on their first `prefix` bytes and on
    // their last `suffix`, which overlap in neither, and differ between.
    // Most pairs take two bytes, written here at once.
    void append(std::size_t prefix, std::size_t suffix) {
        if (prefix < 0x80 && suffix < 0x40 && !pieces_.empty()) {
            Piece& piece = pieces_.back();
            if (piece.count % kStride != 0 && piece.bytes.size() - piece.size >= 2) {
                piece.bytes[piece.size++] = static_cast<char>(prefix);
                piece.bytes[piece.size++] = static_cast<char>(suffix * 2);
                ++piece.count;
                ++size_;
                return;
            }
        }
        append(prefix, suffix, {});
    }
    // The same, with its stretches as a comparison of the characters between
    // found them: ascending, each inside what `prefix` and `suffix` leave,
    // with agreeing bytes between them (the same in both lines).
    void append(std::size_t prefix, std::size_t suffix, const std::vector<PairStretch>& stretches);
    // Takes the pairs over, after these; `marks` is left empty.
    void append(PairMarks&& marks);
    // Gives back what the last piece has spare, for marks that are kept.
    void shrinkToFit();
    // Bytes held, for the memory's figures.
    std::size_t byteSize() const noexcept;

    // The stretches of pair `index` (< size()) in its first line (`second`
    // false) or its second, a line of `length` bytes: ascending, never
    // empty. Replaces what `stretches` held.
    void stretches(std::size_t index, bool second, std::size_t length, std::vector<Stretch>& stretches) const;
    // How many bytes the lines of pair `index` begin with alike.
    std::size_t prefix(std::size_t index) const;

private:
    // Pairs end to end, each a record of numbers of 7 bits a byte: prefix,
    // suffix * 2 + (stretches follow), and then the count of stretches and,
    // for each, the bytes that agree before it and its length in either
    // line.
    struct Piece {
        std::size_t first = 0;              // the index of its first pair
        std::size_t count = 0;              // pairs
        std::vector<char> bytes;            // the records: `size` bytes of them, the rest room
        std::size_t size = 0;               // <= bytes.size()
        std::vector<std::uint32_t> starts;  // starts[i]: where record i * kStride begins
        // Room for this many bytes more; throws std::bad_alloc, changing nothing.
        void reserve(std::size_t room);
    };
    static constexpr std::size_t kStride = 64;  // pairs between starts

    Piece& lastPiece();
    const char* record(std::size_t index) const;

    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
};

}  // namespace toolkit
