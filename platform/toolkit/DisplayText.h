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

std::u16string displayText(std::string_view bytes);

// UTF-16 to UTF-8, for text that was typed or pasted.
std::string toUtf8(std::u16string_view text);

}  // namespace toolkit
