/*
 * Reads a line of bytes in two stages. One pass over the whole line settles its encoding, its
 * width in columns and, for long UTF-8 lines, its marks; after that, single characters are read
 * forwards or backwards without a look at the rest. The second stage decodes with the encoding it
 * is given, so shapeOf has to settle that first.
 */
#include "Characters.h"

#include <cstring>

#include "platform/toolkit/text/DisplayText.h"

namespace toolkit::pane {

namespace {

// The offset of the first byte from `at` on that is not ASCII; size when none is.
std::size_t asciiRunEnd(std::string_view bytes, std::size_t at) noexcept {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    // Skips eight ASCII bytes at a time. The loop below finds the exact byte in the word that
    // stopped this one, and takes a tail too short for a word.
    while (at + 8 <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        if (word & kHighBits) break;
        at += 8;
    }
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    return at;
}

}  // namespace

LineShape shapeOf(std::string_view bytes, bool withMarks) {
    LineShape shape;
    std::size_t at = asciiRunEnd(bytes, 0);
    if (at == bytes.size()) {
        shape.columns = bytes.size();
        return shape;
    }
    const bool marked = withMarks && bytes.size() >= kMarkStride;
    std::size_t column = at;
    std::size_t nextMark = 0;
    if (marked) {
        // Up to `at` all is ASCII, so bytes and columns agree. With the first other byte at 5000
        // this sets marks at 0 and 4096 and leaves nextMark at 8192.
        for (; nextMark <= at; nextMark += kMarkStride) shape.marks.push_back({nextMark, nextMark});
    }
    while (at < bytes.size()) {
        // A multiple of the stride can fall inside a sequence; the mark then goes on the next
        // start. After a two-byte character at 8191 it stands at 8193, and the next is due at
        // 12288.
        if (marked && at >= nextMark) {
            shape.marks.push_back({at, column});
            nextMark = (at / kMarkStride + 1) * kMarkStride;
        }
        const std::size_t length = validSequenceAt(bytes, at);
        // One bad sequence decides for the whole line, so the marks set so far no longer hold.
        if (length == 0) {
            shape.encoding = Encoding::SingleByte;
            shape.columns = bytes.size();
            shape.marks = {};
            return shape;
        }
        column += length == 4 ? 2 : 1;
        at += length;
        if (length == 1) {
            // Runs of ASCII go at the speed of the scan, marked as they pass.
            const std::size_t end = asciiRunEnd(bytes, at);
            while (marked && nextMark < end) {
                if (nextMark >= at) shape.marks.push_back({nextMark, column + (nextMark - at)});
                nextMark += kMarkStride;
            }
            column += end - at;
            at = end;
        }
    }
    shape.encoding = Encoding::Utf8;
    shape.columns = column;
    return shape;
}

Character ShownLine::at(std::size_t byte) const noexcept {
    const auto lead = static_cast<unsigned char>(bytes_[byte]);
    if (encoding_ == Encoding::SingleByte || lead < 0x80) return {windows1251Character(lead), 1, 1};
    std::size_t next = byte;
    const char32_t code = decodeUtf8At(bytes_, next);
    return {code, static_cast<std::uint8_t>(next - byte), static_cast<std::uint8_t>(code >= 0x10000 ? 2 : 1)};
}

std::size_t ShownLine::before(std::size_t byte) const noexcept {
    --byte;
    if (singleByte()) return byte;
    while (byte > 0 && (static_cast<unsigned char>(bytes_[byte]) & 0xC0) == 0x80) --byte;
    return byte;
}

void appendUtf16(char32_t code, std::u16string& text) {
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
    } else {
        // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten,
        // 0x200, give 0xDE00.
        text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
}

void ShownLine::appendText(std::size_t from, std::size_t to, std::u16string& text) const {
    if (singleByte()) {
        const std::size_t base = text.size();
        text.resize(base + (to - from));
        for (std::size_t i = from; i < to; ++i)
            text[base + i - from] = windows1251Character(static_cast<unsigned char>(bytes_[i]));
        return;
    }
    while (from < to) {
        const Character character = at(from);
        appendUtf16(character.code, text);
        from += character.bytes;
    }
}

}  // namespace toolkit::pane
