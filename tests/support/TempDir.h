#pragma once
// A folder of its own for one test, removed with everything in it at the end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of `name` inside the folder, as the system's narrow string.
    std::string path(std::string_view name) const;
    // Writes `bytes` into the file `name` and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // Makes the file `name` of `zeros` zero bytes, which take no room on a
    // disk that keeps holes, followed by `tail`, and returns its path.
    std::string writeSparse(std::string_view name, std::uint64_t zeros, std::string_view tail) const;
    // Makes the folder `name` and returns its path.
    std::string makeFolder(std::string_view name) const;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};
