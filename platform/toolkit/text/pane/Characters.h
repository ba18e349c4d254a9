#pragma once
// A line of bytes read one character at a time as the pane shows it, so that
// a line of any length is never decoded whole: as UTF-8 when the whole line
// is valid UTF-8, else as Windows-1251, with the zero byte's and the line
// feed's symbols (DisplayText.h). Columns count the UTF-16 units of the
// shown text: a character past U+FFFF takes two.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::pane {

// Ascii and SingleByte lines show one character per byte.
enum class Encoding : std::uint8_t { Ascii, Utf8, SingleByte };

// A character start in a line: its byte offset and its column.
struct Mark {
    std::size_t byte = 0;
    std::size_t column = 0;
};

// Marks of a UTF-8 line stand about this many bytes apart, so that a column
// is found without walking the line from its start.
inline constexpr std::size_t kMarkStride = 4096;

// What one pass over a whole line tells: the one thing about a line that
// cannot be known from a part of it is which encoding it shows in.
struct LineShape {
    Encoding encoding = Encoding::Ascii;
    std::size_t columns = 0;  // the shown text's length in UTF-16 units
    // UTF-8 lines of kMarkStride bytes and more: the first character start
    // at or after every multiple of kMarkStride, ascending; empty otherwise.
    std::vector<Mark> marks;
};

// With `marked` false, a long UTF-8 line gets no marks (out of memory for
// them): its columns are then found by walking from its start.
LineShape shapeOf(std::string_view bytes, bool marked = true);

struct Character {
    char32_t code;         // as shown
    std::uint8_t bytes;    // of the line it takes
    std::uint8_t columns;  // 1, or 2 for a surrogate pair
};

// A line with its encoding. Byte offsets given to it are character starts.
class ShownLine {
public:
    ShownLine() = default;
    ShownLine(std::string_view bytes, Encoding encoding) noexcept : bytes_(bytes), encoding_(encoding) {}

    std::size_t size() const noexcept { return bytes_.size(); }
    std::string_view bytes() const noexcept { return bytes_; }
    Encoding encoding() const noexcept { return encoding_; }
    bool singleByte() const noexcept { return encoding_ != Encoding::Utf8; }

    // The character that begins at `byte` < size().
    Character at(std::size_t byte) const noexcept;
    // Where the character before `byte` > 0 begins.
    std::size_t before(std::size_t byte) const noexcept;
    // Appends the shown text of the bytes [from, to).
    void appendText(std::size_t from, std::size_t to, std::u16string& text) const;

private:
    std::string_view bytes_;
    Encoding encoding_ = Encoding::Ascii;
};

// UTF-16 helpers for shown text.
inline bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
void appendUtf16(char32_t code, std::u16string& text);

}  // namespace toolkit::pane
