#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* kBaseVariable = "ROVNEMER_TEST_TEMP";

int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// A new folder "rovnemer-test-N" in `parent`.
std::filesystem::path newFolderIn(const std::filesystem::path& parent) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = parent / ("rovnemer-test-" + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
    throw std::runtime_error("no temporary folder could be made");
}

// The folder that holds every TempDir of a test program and of the
// processes it starts: those (death tests among them) may end without
// removing theirs, so the program that made the folder removes it, with
// what they left, when it ends. Its children find it in the environment.
class Base {
public:
    Base() {
        if (const char* inherited = std::getenv(kBaseVariable); inherited && *inherited) {
            path_ = inherited;
            return;
        }
        path_ = newFolderIn(std::filesystem::temp_directory_path());
        owner_ = processId();
        const std::string setting = std::string(kBaseVariable) + "=" + path_.string();
#ifdef _WIN32
        _putenv(setting.c_str());
#else
        ::setenv(kBaseVariable, path_.c_str(), 1);
#endif
    }
    ~Base() {
        // A child that was forked without a new program shares this object:
        // the folder is its parent's.
        if (owner_ != processId()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int owner_ = -1;  // the process that made the folder; -1: an ancestor did
};

// Made when the program starts, before any test can start a child.
const Base base;

}  // namespace

TempDir::TempDir() : root_(newFolderIn(base.path())) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path(std::string_view name) const { return (root_ / name).string(); }

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string filePath = path(name);
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + filePath);
    return filePath;
}

std::string TempDir::writeSparse(std::string_view name, std::uint64_t zeros, std::string_view tail) const {
    const std::string filePath = write(name, "");
    std::filesystem::resize_file(filePath, zeros);
    std::ofstream out(filePath, std::ios::binary | std::ios::app);
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + filePath);
    return filePath;
}

std::string TempDir::makeFolder(std::string_view name) const {
    std::filesystem::create_directories(root_ / name);
    return path(name);
}
