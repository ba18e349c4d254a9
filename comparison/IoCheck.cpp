/*
 * Turns the thread's pending code into a thrown EInOutError with a message chosen by that code.
 */
#include "IoCheck.h"

#include "platform/errors/Exception.h"

namespace comparison {

void raisePendingIOResult(std::string_view path) {
    const std::int32_t code = pendingResult;
    // Cleared before the throw, or the next checkIO() would raise this failure again.
    pendingResult = 0;
    throw EInOutError(code, ioErrorMessage(code), std::string(path));
}

std::string ioErrorMessage(std::int32_t code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    // The reader's own codes 102 to 104 land here: kReadNotOpen gives "I/O error 104".
    default: return "I/O error " + std::to_string(code);
    }
}

}  // namespace comparison
