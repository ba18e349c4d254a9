#pragma once
// The read-ahead from which both file layers serve the reader's small
// requests: one system read fills it, and requests take from it until it is
// used up. A request gets what the read-ahead holds, up to its count, and
// never waits for more, so a pipe or a terminal gives what the system gave.
//
// Its bytes start on a page boundary: the system copies a file's bytes from
// whole pages of its cache, and on some processors (measured on one of
// AMD's) that copy takes three times as long into memory that starts 1 to
// 31 bytes past a page's start. A heap block's place there shifts with
// every block asked for before it, a path's among them.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "FileServices.h"

namespace files {

class ReadAhead {
public:
    static constexpr std::size_t kSize = 64 * 1024;

    // ReadFile on a handle with this read-ahead: `count` bytes, or as many
    // as it holds, into `to`, their number into *delivered (when given).
    // The usual request, when the read-ahead holds it, takes no call; any
    // other goes to read(), with the layer's fetch. Answers the error
    // number of a failed fill; else 0.
    template <class Fetch>
    DWORD serve(void* to, DWORD count, DWORD* delivered, Fetch&& fetch) {
        if (count == kUsualRequest && end_ - next_ >= kUsualRequest) {
            std::memcpy(to, bytes_.get() + next_, kUsualRequest);
            next_ += kUsualRequest;
            if (delivered) *delivered = kUsualRequest;
            return 0;
        }
        return serveOtherwise(to, count, delivered, fetch);
    }

    // Copies up to `count` bytes into `to` and sets `delivered`, 0 at the
    // end of the input. When nothing is held, fills first by calling
    //   DWORD fetch(unsigned char* into, std::size_t size, std::size_t& got)
    // the layer's one system read, which answers 0 and sets `got` (0 at the
    // end), or answers the failure's Windows error number. Answers the
    // error number of a failed fill, which delivers nothing; else 0.
    template <class Fetch>
    DWORD read(void* to, DWORD count, DWORD& delivered, Fetch&& fetch) {
        delivered = 0;
        if (count == 0) return 0;
        if (next_ == end_) {
            if (const DWORD error = fill(count, fetch)) return error;
        }
        const std::size_t size = std::min<std::size_t>(count, end_ - next_);
        std::memcpy(to, bytes_.get() + next_, size);
        next_ += size;
        delivered = static_cast<DWORD>(size);
        return 0;
    }

    template <class Fetch>
    [[gnu::noinline]] DWORD serveOtherwise(void* to, DWORD count, DWORD* delivered, Fetch& fetch) {
        DWORD got = 0;
        const DWORD error = read(to, count, got, fetch);
        if (delivered) *delivered = got;
        return error;
    }

    // The bytes held, which the next requests get without a fill: their
    // number into `count`, and where they are. They stay there until the
    // next fill.
    const unsigned char* held(std::size_t& count) const noexcept {
        count = end_ - next_;
        return bytes_.get() + next_;
    }

    // Hands out `count` of the bytes held, as a request for them does, but
    // copies them nowhere.
    void take(std::size_t count) noexcept { next_ += std::min(count, end_ - next_); }

    // Forgets what is held, keeping the memory.
    void discard() noexcept { next_ = end_ = 0; }

private:
    static constexpr std::size_t kUsualRequest = 128;  // what the text line reader asks for

    // Fills the emptied read-ahead. Where the system fails a read of the
    // whole read-ahead, it may still give the bytes of a smaller one (a
    // disk that fails at a place, a console that takes only so much), so
    // it is asked once more for the request's own size: the bytes before
    // the failure then come before it. A broken pipe is the end, not a
    // failure, and is not asked again.
    template <class Fetch>
    DWORD fill(DWORD count, Fetch& fetch) {
        next_ = end_ = 0;
        if (!bytes_) {
            bytes_.reset(static_cast<unsigned char*>(::operator new[](kSize, kPage, std::nothrow)));
            if (!bytes_) return ERROR_NOT_ENOUGH_MEMORY;
        }
        std::size_t got = 0;
        DWORD error = fetch(bytes_.get(), kSize, got);
        if (error && error != ERROR_BROKEN_PIPE && count < kSize) error = fetch(bytes_.get(), count, got);
        if (error) return error;
        end_ = std::min(got, kSize);
        return 0;
    }

    static constexpr std::align_val_t kPage{4096};
    struct PageAlignedDelete {
        void operator()(unsigned char* bytes) const noexcept { ::operator delete[](bytes, kPage); }
    };

    std::unique_ptr<unsigned char[], PageAlignedDelete> bytes_;  // kSize bytes, allocated at the first fill
    std::size_t next_ = 0;                                       // first byte not yet handed out
    std::size_t end_ = 0;                                        // bytes valid in bytes_; next_ <= end_
};

}  // namespace files
