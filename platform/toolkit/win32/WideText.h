#pragma once
// The layer's texts are UTF-8; the system's wide-character API takes UTF-16.

#include <string>
#include <string_view>

namespace toolkit::win32 {

// Invalid UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace toolkit::win32
