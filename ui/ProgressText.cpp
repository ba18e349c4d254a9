/*
 * Words a reader's progress as a percentage when the size is positive, else in whole megabytes
 * rounded down.
 */
#include "ProgressText.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kProgressPrefix = "Идёт сравнение... ";
constexpr std::uint64_t kMegabyte = 1 << 20;

}  // namespace

std::string progressText(comparison::TextLineReader::Progress progress) {
    std::string text(kProgressPrefix);
    if (progress.size > 0) {
        const auto size = static_cast<std::uint64_t>(progress.size);
        // Multiplying first keeps the fraction: 50 of 200 bytes gives 5000 / 200 = 25. The cap
        // covers reading past the stated size.
        text += std::to_string(std::min<std::uint64_t>(100, progress.bytesRead * 100 / size)) + "%";
    } else {
        text += std::to_string(progress.bytesRead / kMegabyte) + " МБ";
    }
    return text;
}
