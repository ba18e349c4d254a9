#include "TextLineReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ByteLanes.h"
#include "IoCheck.h"
#include "platform/files/ProgramServices.h"

namespace comparison {

namespace {

void setPendingSystemError() { setPendingIOResult(static_cast<std::int32_t>(files::GetLastError())); }

// The index of the first 13 or 26 in bytes[0, size), or size; `size` is a
// multiple of 16.
std::uint32_t firstLineStop(const unsigned char* bytes, std::uint32_t size) noexcept {
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    const auto stops = [&](const unsigned char* at) {
        const __m128i sixteen = lanes::sixteenAt(at);
        return _mm_or_si128(_mm_cmpeq_epi8(sixteen, carriageReturn), _mm_cmpeq_epi8(sixteen, endOfText));
    };
    std::uint32_t at = 0;
    for (; size - at >= 64; at += 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(stops(bytes + at), stops(bytes + at + 16)),
                                         _mm_or_si128(stops(bytes + at + 32), stops(bytes + at + 48)));
        if (lanes::mask(any)) break;
    }
    for (; at < size; at += 16)
        if (const std::uint32_t found = lanes::mask(stops(bytes + at)))
            return at + static_cast<std::uint32_t>(std::countr_zero(found));
    return size;
#else
    std::uint32_t at = 0;
    while (at < size && bytes[at] != kCarriageReturn && bytes[at] != kEndOfText) ++at;
    return at;
#endif
}

}  // namespace

void TextLineReader::markLineStops() noexcept {
    static_assert(kBlockSize == 128, "two 64-bit words of line stops");
    std::uint64_t stops[2] = {};
#if defined(__SSE2__)
    // Sixteen bytes at a time, over the whole block: the bits of bytes past
    // the end are cleared afterwards.
    const __m128i carriageReturn = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
    const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
    for (std::uint32_t at = 0; at < kBlockSize; at += 16) {
        const __m128i bytes = lanes::sixteenAt(buffer_ + at);
        const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, endOfText));
        stops[at / 64] |= std::uint64_t{lanes::mask(found)} << (at % 64);
    }
    if (end_ < 64) {
        stops[0] &= (std::uint64_t{1} << end_) - 1;
        stops[1] = 0;
    } else if (end_ < 128) {
        stops[1] &= (std::uint64_t{1} << (end_ - 64)) - 1;
    }
#else
    for (std::uint32_t at = 0; at < end_; ++at)
        if (buffer_[at] == kCarriageReturn || buffer_[at] == kEndOfText)
            stops[at / 64] |= std::uint64_t{1} << (at % 64);
#endif
    lineStops_[0] = stops[0];
    lineStops_[1] = stops[1];
    stopsMarked_ = true;
}

std::uint32_t TextLineReader::nextLineStop() noexcept {
    if (!stopsMarked_) markLineStops();
    for (std::uint32_t word = position_ / 64; word < 2; ++word) {
        std::uint64_t stops = lineStops_[word];
        if (word == position_ / 64) stops &= ~std::uint64_t{0} << (position_ % 64);
        if (stops) return word * 64 + static_cast<std::uint32_t>(std::countr_zero(stops));
    }
    return end_;
}

bool TextLineReader::lineLiesInBuffer(std::uint32_t& stop) noexcept {
    if (position_ == end_) return false;
    stop = nextLineStop();
    // The line end takes no fetch either: a 26 is not consumed, and the
    // byte after a carriage return is there to look at.
    return stop < end_ && (buffer_[stop] == kEndOfText || stop + 1 < end_);
}

void TextLineReader::assign(std::string_view path) {
    path_.assign(path);
    state_ = State::Closed;
    handle_ = nullptr;
    position_ = end_ = 0;
    stopsMarked_ = false;
}

void TextLineReader::open() {
    if (state_ == State::Unassigned) {
        setPendingIOResult(kOpenUnassigned);
        return;
    }
    if (state_ == State::Open) close();
    state_ = State::Open;
    position_ = end_ = 0;
    bytesRead_.store(0, std::memory_order_relaxed);
    size_.store(-1, std::memory_order_relaxed);
    stopsMarked_ = false;
    if (!path_.empty()) {
        source_ = Source::File;
        if (path_.find('\0') != std::string::npos || files::PathLength(path_.c_str()) > kMaxPathLength) {
            // Cut to what the system takes, it would name another file.
            setPendingIOResult(kInvalidPath);
            state_ = State::Closed;
            handle_ = nullptr;
            return;
        }
        handle_ = files::CreateFileA(path_.c_str(), files::GENERIC_READ, files::FILE_SHARE_READ, nullptr,
                                     files::OPEN_EXISTING, files::FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        source_ = Source::StandardInput;
        handle_ = files::GetStdHandle(files::STD_INPUT_HANDLE);
    }
    if (handle_ == files::INVALID_HANDLE_VALUE) {
        setPendingSystemError();
        state_ = State::Closed;
        handle_ = nullptr;
        return;
    }
    // Asking cannot fail the open: without a size, progress shows bytes only.
    files::LONGLONG size = 0;
    if (files::GetFileSizeEx(handle_, &size)) size_.store(size, std::memory_order_relaxed);
}

bool TextLineReader::fetchBlock() {
    position_ = end_ = 0;
    stopsMarked_ = false;
    files::DWORD count = 0;
    if (!files::ReadFile(handle_, buffer_, kBlockSize, &count, nullptr)) {
        const files::DWORD error = files::GetLastError();
        if (error != files::ERROR_BROKEN_PIPE) {
            setPendingIOResult(static_cast<std::int32_t>(error));
            return false;
        }
        count = 0;  // a writer that went away ends the input
    }
    countFetched(count);
    if (count == 0) {
        // The end of the input: from now on every step meets this 26, and
        // the system is never asked again.
        buffer_[0] = kEndOfText;
        count = 1;
    }
    end_ = count;
    return true;
}

void TextLineReader::countFetched(std::uint64_t bytes) noexcept {
    bytesRead_.store(bytesRead_.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
}

const unsigned char* TextLineReader::blocksAhead(std::uint32_t& size) const noexcept {
    const unsigned char* bytes = nullptr;
    files::DWORD count = 0;
    if (!files::PeekReadAhead(handle_, &bytes, &count)) count = 0;
    size = count / kBlockSize * kBlockSize;
    return bytes;
}

void TextLineReader::advance(std::uint32_t count) noexcept {
    if (count <= held()) {
        position_ += count;
        return;
    }
    count -= held();
    const std::uint32_t blocks = (count + kBlockSize - 1) / kBlockSize;
    std::uint32_t size = 0;
    const unsigned char* ahead = blocksAhead(size);
    std::memcpy(buffer_, ahead + (blocks - 1) * kBlockSize, kBlockSize);
    files::TakeReadAhead(handle_, kBlockSize, blocks);
    countFetched(std::uint64_t{blocks} * kBlockSize);
    end_ = kBlockSize;
    position_ = count - (blocks - 1) * kBlockSize;
    stopsMarked_ = false;
}

template <typename TakePiece>
void TextLineReader::takeLineBlocksAhead(TakePiece& takePiece) {
    std::uint32_t size = 0;
    const unsigned char* ahead = blocksAhead(size);
    const std::uint32_t blocks = firstLineStop(ahead, size) / kBlockSize;
    if (blocks == 0) return;
    takePiece(reinterpret_cast<const char*>(ahead), std::size_t{blocks} * kBlockSize);
    files::TakeReadAhead(handle_, kBlockSize, blocks);
    countFetched(std::uint64_t{blocks} * kBlockSize);
}

template <typename TakePiece>
inline void TextLineReader::readContent(TakePiece takePiece) {
    while (haveByte()) {
        const std::uint32_t from = position_;
        const std::uint32_t stop = nextLineStop();
        takePiece(reinterpret_cast<const char*>(buffer_ + from), stop - from);
        position_ = stop;
        if (position_ < end_) break;
        // A line longer than a block: its next blocks perhaps in one piece.
        if (from == 0) takeLineBlocksAhead(takePiece);
    }
}

void TextLineReader::consumeLineEnd() {
    // Line end: up to and including the next 13, stopping before a 26. The
    // content step stopped at that 13, unless a fetch failed: only then can
    // other bytes come first.
    for (;;) {
        if (!haveByte()) return;
        const unsigned char byte = buffer_[position_];
        if (byte == kEndOfText) return;
        ++position_;
        if (byte == kCarriageReturn) break;
    }

    // A line feed right after the carriage return belongs to the line end.
    if (haveByte() && buffer_[position_] == kLineFeed) ++position_;
}

template <typename Bytes>
void TextLineReader::readRestOfLine(Bytes& line) {
    readContent([&](const char* piece, std::size_t size) { line.append(std::string_view(piece, size)); });
    consumeLineEnd();
}

void TextLineReader::readLine(Line& line) {
    line.clear();
    if (state_ != State::Open) {
        setPendingIOResult(kReadNotOpen);
        return;
    }
    readRestOfLine(line);
}

std::string_view TextLineReader::readLineInPlace(memory::LineBytes& spill) {
    spill.clear();
    if (state_ != State::Open) {
        setPendingIOResult(kReadNotOpen);
        return spill;
    }
    if (std::uint32_t stop; lineLiesInBuffer(stop)) {
        const std::string_view line(reinterpret_cast<const char*>(buffer_ + position_), stop - position_);
        position_ = stop;
        consumeLineEnd();
        return line;
    }
    readRestOfLine(spill);
    return spill;
}

bool TextLineReader::readLineComparing(std::string_view other, memory::LineBytes& line, std::size_t* agreeing) {
    line.clear();
    std::size_t unused = 0;
    std::size_t& agreed = agreeing ? *agreeing : unused;
    agreed = 0;
    if (state_ != State::Open) {
        setPendingIOResult(kReadNotOpen);
        return other.empty();
    }
    if (std::uint32_t stop; lineLiesInBuffer(stop)) {
        const char* bytes = reinterpret_cast<const char*>(buffer_ + position_);
        const std::size_t size = stop - position_;
        const bool same = size == other.size() && sameBytes(bytes, other.data(), size);
        if (!same) line.assign(std::string_view(bytes, size));
        position_ = stop;
        consumeLineEnd();
        return same;
    }
    return compareRestOfLine(other, line, agreed);
}

bool TextLineReader::compareRestOfLine(std::string_view other, memory::LineBytes& line, std::size_t& agreeing) {
    std::size_t matched = 0;
    bool same = true;  // the line so far is other's beginning of length matched; line is still empty
    readContent([&](const char* piece, std::size_t size) {
        if (same) {
            if (size <= other.size() - matched && sameBytes(other.data() + matched, piece, size)) {
                matched += size;
                return;
            }
            same = false;
            // Room for a line as long as the other at once: growing from
            // the matched part would hold two copies of it for a moment.
            line.reserve(std::max(other.size(), matched + size));
            line.assign(other.substr(0, matched));
        }
        line.append(std::string_view(piece, size));
    });
    consumeLineEnd();
    agreeing = matched;  // the pieces before the one that differed agreed
    if (same && matched != other.size()) {
        same = false;  // a beginning of other, but shorter
        line.assign(other.substr(0, matched));
    }
    return same;
}

bool TextLineReader::eof() {
    if (state_ != State::Open) {
        setPendingIOResult(kReadNotOpen);
        return true;
    }
    if (!haveByte()) return true;
    return buffer_[position_] == kEndOfText;
}

void TextLineReader::close() {
    if (state_ != State::Open) {
        setPendingIOResult(kCloseNotOpen);
        return;
    }
    if (source_ == Source::StandardInput) return;
    state_ = State::Closed;
    const bool closed = files::CloseHandle(handle_);
    handle_ = nullptr;
    if (!closed) setPendingSystemError();
}

void TextLineReader::release() noexcept {
    if (state_ != State::Open || source_ != Source::File) return;
    state_ = State::Closed;
    files::CloseHandle(handle_);
    handle_ = nullptr;
}

}  // namespace comparison
