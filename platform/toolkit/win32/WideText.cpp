/*
 * Converts text between UTF-8 and UTF-16, measuring the result first and then filling a string of
 * that size.
 */
#include "WideText.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace toolkit::win32 {

namespace {

int checkedLength(std::size_t size) {
    // The system takes lengths as int; a larger size would be cut or turn negative.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::length_error("text too long");
    return static_cast<int>(size);
}

}  // namespace

std::wstring widen(std::string_view utf8) {
    // The system call treats a length of 0 as an error.
    if (utf8.empty()) return {};
    const int length = checkedLength(utf8.size());
    // Without a buffer the call only counts: the two bytes of "é" need one unit.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = checkedLength(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace toolkit::win32
