#pragma once
// What an error box tells of an error.

#include <exception>
#include <string>
#include <string_view>

namespace toolkit {

// An error's message: an Exception's own, "Out of memory" where the memory
// ran out, else what the error says of itself.
std::string errorMessage(const std::exception& error);

// An error's message as the error box shows it: a period is added when the
// last byte is greater than "." (so after a letter or a digit), not after
// ".", "!", ",", "-", ")", a blank or any other byte below ".".
std::string errorBoxText(std::string_view message);

}  // namespace toolkit
