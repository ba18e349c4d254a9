#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// An error's message as the error box shows it: a period is added when the
// last byte is greater than "." (so after a letter or a digit), not after
// ".", "!", ",", "-", ")", a blank or any other byte below ".".
std::string errorBoxText(std::string_view message);

}  // namespace toolkit
