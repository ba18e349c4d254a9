#include "WindowResults.h"

namespace {
// Large enough that handing a batch over costs little beside the reading,
// small enough that the batch adds little to the memory the pane needs.
constexpr std::size_t kBatchBytes = 4 << 20;
}  // namespace

MemoLines::~MemoLines() {
    try {
        flush();
    } catch (...) {
        // Out of memory while the run itself ends by an error: its error is
        // the one to report.
    }
}

void MemoLines::clear() {
    pending_.clear();
    memo_.clear();
}

void MemoLines::appendLine(std::string_view line) {
    pending_.append(line);
    if (pending_.byteSize() >= kBatchBytes) flush();
}

void MemoLines::takeLine(std::string&& line) {
    pending_.appendTaken(std::move(line));
    if (pending_.byteSize() >= kBatchBytes) flush();
}

void MemoLines::flush() {
    if (pending_.empty()) return;
    memo_.appendLines(std::move(pending_));
    pending_.clear();
    pending_.reserve(kBatchBytes + kBatchBytes / 4, kBatchBytes / 32);
}
