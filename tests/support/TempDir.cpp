#include "TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>

TempDir::TempDir() {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("rovnemer-test-" + std::to_string(entropy()));
        if (std::filesystem::create_directory(candidate)) {
            root_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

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
