// The text line reader over the system's files through the POSIX layer, on
// a file whose fuzzed bytes lie across the end of the layer's first fill of
// its read-ahead: every line and every answer as the model says.

#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ReaderOperations.h"
#include "platform/files/ReadAhead.h"

namespace {

// The file of this process's runs, written anew for each input, in the
// system's temporary folder; removed when the fuzzer ends its run.
class RunFile {
public:
    RunFile() {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/rovnemer-fuzz-XXXXXX";
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) std::abort();
        ::close(fd);
    }
    ~RunFile() { ::unlink(path_.c_str()); }
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& filePath() {
    static const RunFile file;
    return file.path();
}

void writeFile(const std::string& bytes) {
    const int fd = ::open(filePath().c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    comparison::setPendingIOResult(0);
    // Long lines before the fuzzed bytes, which begin up to a few hundred
    // bytes before the end of the first fill.
    static const std::string lines = [] {
        std::string text;
        while (text.size() < files::ReadAhead::kSize)
            text += std::to_string(text.size()) + std::string(1000, 'x') + "\r\n";
        return text;
    }();
    const std::size_t before = files::ReadAhead::kSize - data.ConsumeIntegralInRange<std::size_t>(0, 400);
    model::Input input;
    input.bytes = lines.substr(0, before) + data.ConsumeRandomLengthString(2048);
    writeFile(input.bytes);

    comparison::TextLineReader reader;
    reader.assign(filePath());
    reader.open();
    fuzzing::expect(comparison::pendingIOResult() == 0, "the open");
    fuzzing::readAndCompare(data, reader, input);
    reader.close();
    fuzzing::expect(comparison::pendingIOResult() == 0, "the close");
    return 0;
}
