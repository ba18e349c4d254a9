#include "TextLineReader.h"

#include <cstring>

#include "IoCheck.h"
#include "platform/files/FileServices.h"

namespace comparison {

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfText = 26;

// The first byte in [begin, end) that is 13 or 26, or end.
const unsigned char* findLineStop(const unsigned char* begin, const unsigned char* end) {
    const auto size = static_cast<std::size_t>(end - begin);
    const void* cr = std::memchr(begin, kCarriageReturn, size);
    const auto* limit = cr ? static_cast<const unsigned char*>(cr) : end;
    const void* eot = std::memchr(begin, kEndOfText, static_cast<std::size_t>(limit - begin));
    return eot ? static_cast<const unsigned char*>(eot) : limit;
}

void setPendingSystemError() {
    setPendingIOResult(static_cast<std::int32_t>(files::GetLastError()));
}

}  // namespace

void TextLineReader::assign(std::string_view path) {
    path = path.substr(0, path.find('\0'));
    path_.assign(path.substr(0, kMaxPathLength));
    state_ = State::Closed;
    handle_ = nullptr;
    position_ = end_ = 0;
}

void TextLineReader::open() {
    if (state_ == State::Unassigned) {
        setPendingIOResult(kOpenUnassigned);
        return;
    }
    if (state_ == State::Open) close();
    state_ = State::Open;
    position_ = end_ = 0;
    if (!path_.empty()) {
        source_ = Source::File;
        handle_ = files::CreateFileA(path_.c_str(), files::GENERIC_READ, files::FILE_SHARE_READ,
                                     nullptr, files::OPEN_EXISTING,
                                     files::FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        source_ = Source::StandardInput;
        handle_ = files::GetStdHandle(files::STD_INPUT_HANDLE);
    }
    if (handle_ == files::INVALID_HANDLE_VALUE) {
        setPendingSystemError();
        state_ = State::Closed;
        handle_ = nullptr;
    }
}

bool TextLineReader::fetchBlock() {
    position_ = end_ = 0;
    files::DWORD count = 0;
    if (!files::ReadFile(handle_, buffer_, kBlockSize, &count, nullptr)) {
        const files::DWORD error = files::GetLastError();
        if (error != files::ERROR_BROKEN_PIPE) {
            setPendingIOResult(static_cast<std::int32_t>(error));
            return false;
        }
        count = 0;  // a writer that went away ends the input
    }
    if (count == 0) {
        // The end of the input: from now on every step meets this 26, and
        // the system is never asked again.
        buffer_[0] = kEndOfText;
        count = 1;
    }
    end_ = count;
    return true;
}

void TextLineReader::readLine(Line& line) {
    line.clear();
    if (state_ != State::Open) {
        setPendingIOResult(kReadNotOpen);
        return;
    }

    // Content: every byte up to the next 13 or 26, which stays unconsumed.
    while (haveByte()) {
        const unsigned char* begin = buffer_ + position_;
        const unsigned char* stop = findLineStop(begin, buffer_ + end_);
        line.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(stop - begin));
        position_ = static_cast<std::uint32_t>(stop - buffer_);
        if (position_ < end_) break;
    }

    // Line end: up to and including the next 13, stopping before a 26. Only
    // after a failed fetch can there be other bytes before it.
    for (;;) {
        if (!haveByte()) return;
        const unsigned char* stop = findLineStop(buffer_ + position_, buffer_ + end_);
        position_ = static_cast<std::uint32_t>(stop - buffer_);
        if (position_ == end_) continue;
        if (*stop == kEndOfText) return;
        ++position_;
        break;
    }

    // A line feed right after the carriage return belongs to the line end.
    if (haveByte() && buffer_[position_] == kLineFeed) ++position_;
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
