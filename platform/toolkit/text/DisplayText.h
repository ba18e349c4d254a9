#pragma once
// How a line of bytes is shown: as UTF-8 when it is valid UTF-8, else as
// Windows-1251. A zero byte and a bare line feed get visible symbols, so that
// one line is always one row.

#include <string>
#include <string_view>

namespace toolkit {

inline constexpr char16_t kZeroByteSymbol = u'\u2400';  // SYMBOL FOR NULL
inline constexpr char16_t kLineFeedSymbol = u'\u240A';  // SYMBOL FOR LINE FEED

bool isValidUtf8(std::string_view bytes) noexcept;
// The length of the valid UTF-8 sequence that begins at `at` (< size), 0
// when none does.
std::size_t validSequenceAt(std::string_view bytes, std::size_t at) noexcept;
// Decodes the valid sequence at `at` and moves past it.
char32_t decodeUtf8At(std::string_view bytes, std::size_t& at) noexcept;

// The character a byte of a line that is not UTF-8 shows as (Windows-1251,
// with the zero byte's and the line feed's symbols).
char16_t windows1251Character(unsigned char byte) noexcept;

std::u16string displayText(std::string_view bytes);

// UTF-16 to UTF-8, for text that was typed or pasted.
std::string toUtf8(std::u16string_view text);

}  // namespace toolkit
