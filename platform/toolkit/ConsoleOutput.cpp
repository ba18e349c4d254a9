#include "Console.h"

#include "platform/errors/Exception.h"

namespace toolkit {

namespace {
// Large enough that a system call costs little beside the text it writes.
constexpr std::size_t kPiece = 64 << 10;
}  // namespace

void failConsoleWrite(std::string_view reason) { throw Exception("не удалось вывести текст: " + std::string(reason)); }

void tellOnStandardError(std::string_view text) noexcept {
    try {
        writeToConsole(ConsoleStream::Errors, text);
    } catch (...) {}
}

void ConsoleOutput::write(std::string_view bytes) {
    if (gathered_.size() + bytes.size() < kPiece) {
        gathered_.append(bytes);
        return;
    }
    flush();
    if (bytes.size() < kPiece) {
        gathered_.append(bytes);
    } else {
        writeToConsole(stream_, bytes);
    }
}

ConsoleOutput::ConsoleOutput(ConsoleStream stream) : stream_(stream) { gathered_.reserve(kPiece); }

void ConsoleOutput::flush() {
    if (gathered_.empty()) return;
    // Whether it is written or not, it is gone: a failure is told once.
    struct Emptied {
        std::string& text;
        ~Emptied() { text.clear(); }
    } emptied{gathered_};
    writeToConsole(stream_, gathered_);
}

}  // namespace toolkit
