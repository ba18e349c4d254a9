/*
 * Turns an exception into the text of an error box: its message first, then a closing period.
 */
#include "ErrorBoxText.h"

#include <new>

#include "platform/errors/Exception.h"

namespace toolkit {

std::string errorMessage(const std::exception& error) {
    if (const auto* exception = dynamic_cast<const Exception*>(&error)) return exception->message();
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
    return error.what();
}

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // As unsigned bytes, UTF-8 letters count as above the period.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

}  // namespace toolkit
