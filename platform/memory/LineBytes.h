#pragma once
// The bytes of one line, in a block of memory of their own that grows in
// place where the system can. A large block is grown by realloc, which the
// system's allocator answers by moving its pages (Linux: mremap) rather than
// by copying them, so that a line of many megabytes costs its bytes once,
// and not the copies and the fresh pages of every doubling that a string's
// growth takes; on Windows, whose heap copies, a long line's room is pages
// of its own that grow where they lie (Pages.h). A pane keeps such a line as
// it is, without a copy. The pages of a long line are asked for a stretch
// ahead of its bytes, in one go rather than a fault at each (Prefault.h).

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "CopyBytes.h"
#include "Pages.h"
#include "Prefault.h"

namespace memory {

class LineBytes {
public:
    LineBytes() = default;
    explicit LineBytes(std::string_view bytes) { append(bytes); }
    LineBytes(LineBytes&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          prefaulted_(std::exchange(other.prefaulted_, 0)) {}
    LineBytes& operator=(LineBytes&& other) noexcept {
        if (this != &other) {
            releaseRoom();
            bytes_ = std::exchange(other.bytes_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            prefaulted_ = std::exchange(other.prefaulted_, 0);
        }
        return *this;
    }
    LineBytes(const LineBytes& other) { append(other.view()); }
    LineBytes& operator=(const LineBytes& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    ~LineBytes() { releaseRoom(); }

    // Never null, so that the bytes can go to memcmp and the like.
    const char* data() const noexcept { return bytes_ ? bytes_ : kNoBytes; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return capacity_; }
    std::string_view view() const noexcept { return {data(), size_}; }
    operator std::string_view() const noexcept { return view(); }

    // Empties the line and keeps its memory for the next one.
    void clear() noexcept { size_ = 0; }

    // Each throws std::bad_alloc when the system has not the memory; the
    // bytes are then as they were. The bytes given lie elsewhere.
    void append(std::string_view bytes) {
        if (bytes.empty()) return;
        copyBytes(roomFor(bytes.size()), bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    // Appends the bytes, at most `most`, that `write(char* at)` puts at `at`
    // and answers the number of: written in place, they need no copy.
    template <typename Write>
    void appendWritten(std::size_t most, Write write) {
        size_ += write(roomFor(most));
    }
    void assign(std::string_view bytes) {
        clear();
        append(bytes);
    }
    // Room for `capacity` bytes in all before the memory grows again.
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) reallocate(capacity);
    }

    // Gives the memory past the bytes back, for a line that is kept: the
    // system shrinks a block in place. Cannot fail: where the system does
    // not shrink, the memory stays as it was.
    void shrinkToFit() noexcept {
        if (size_ == 0 || size_ == capacity_) return;
#if defined(_WIN32)
        if (inPages()) {
            pages::giveBack(bytes_ + size_, bytes_ + prefaulted_);
            prefaulted_ = std::min(prefaulted_, size_);
            return;
        }
#endif
        if (void* fitted = std::realloc(bytes_, size_)) {
            bytes_ = static_cast<char*>(fitted);
            capacity_ = size_;
            prefaulted_ = std::min(prefaulted_, capacity_);
        }
    }

private:
    // From this size on a room is a long line's: its pages are asked for
    // ahead, and on Windows it is pages of its own.
    static constexpr std::size_t kLongLine = std::size_t{1} << 20;

    // Where `count` bytes more may be put, past the bytes.
    char* roomFor(std::size_t count) {
        if (count > capacity_ - size_) grow(count);
        if (size_ + count > prefaulted_) prefaultAhead(size_ + count);
        return bytes_ + size_;
    }
    // Doubling keeps the number of growths to the logarithm of the size.
    void grow(std::size_t more) {
        constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
        if (more > kMost - size_) throw std::bad_alloc();
        constexpr std::size_t kLeast = 64;
        const std::size_t doubled = capacity_ > kMost / 2 ? kMost : capacity_ * 2;
        reallocate(std::max({size_ + more, doubled, kLeast}));
    }
    void reallocate(std::size_t capacity) {
#if defined(_WIN32)
        if (capacity >= kLongLine) {
            reallocatePages(capacity);
            return;
        }
#endif
        void* grown = std::realloc(bytes_, capacity);
        if (!grown) throw std::bad_alloc();
        bytes_ = static_cast<char*>(grown);
        capacity_ = capacity;
        // The bytes are there; past them, pages that were moved perhaps.
        prefaulted_ = std::min(prefaulted_, size_);
    }
    // Pages up to `end` and a stretch beyond, for a line long enough that
    // asking costs less than the faults it spares. On Windows the pages of a
    // long line's room are taken, not only asked for: the bytes need them.
    void prefaultAhead(std::size_t end) {
        if (capacity_ < kLongLine) return;
#if defined(_WIN32)
        const std::size_t until = memory::aheadOf(end, capacity_);
        if (!pages::take(bytes_ + prefaulted_, bytes_ + until)) throw std::bad_alloc();
        prefaulted_ = until;
#else
        prefaulted_ = memory::prefaultAhead(bytes_, capacity_, prefaulted_, end);
#endif
    }
#if defined(_WIN32)
    bool inPages() const noexcept { return capacity_ >= kLongLine; }
    // Room for `capacity` bytes in pages of their own: those that hold the
    // bytes now grown where they lie, else moved once into a new room.
    void reallocatePages(std::size_t capacity) {
        std::size_t size = capacity_;
        if (inPages() && pages::growInPlace(bytes_, size, capacity)) {
            capacity_ = size;
            return;
        }
        std::size_t reserved = capacity;
        char* const room = pages::reserve(reserved);
        if (!room) throw std::bad_alloc();
        if (size_ != 0) {
            if (!pages::take(room, room + size_)) {
                pages::release(room, reserved);
                throw std::bad_alloc();
            }
            std::memcpy(room, bytes_, size_);
        }
        releaseRoom();
        bytes_ = room;
        capacity_ = reserved;
        prefaulted_ = size_;
    }
#endif
    void releaseRoom() noexcept {
#if defined(_WIN32)
        if (inPages()) {
            pages::release(bytes_, capacity_);
            return;
        }
#endif
        std::free(bytes_);
    }

    static constexpr char kNoBytes[1] = {};
    char* bytes_ = nullptr;       // malloc's or, on Windows from kLongLine on, pages'; null while nothing was held
    std::size_t size_ = 0;        // bytes of the line; size_ <= capacity_
    std::size_t capacity_ = 0;    // bytes that bytes_ has room for
    std::size_t prefaulted_ = 0;  // bytes from bytes_ on whose pages were asked for; <= capacity_
};

}  // namespace memory
