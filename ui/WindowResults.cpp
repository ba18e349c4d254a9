#include "WindowResults.h"

#include <algorithm>

#include "comparison/AgreeingEnds.h"

namespace {
// Large enough that handing a batch over costs little beside the reading,
// small enough that the batch adds little to the memory the pane needs.
constexpr std::size_t kBatchBytes = 4 << 20;
// A first batch grows from nothing until it holds this much, then takes the
// rest of a batch's room at once: grown by doubling all the way, it was
// copied and its pages taken twice over.
constexpr std::size_t kFirstBatchGrows = 64 << 10;
}  // namespace

WindowResults::WindowResults(toolkit::WindowTasks& window, const ResultControls& controls)
    : window_(window),
      marks_(controls.marks ? std::optional<Marks>(std::in_place) : std::nullopt),
      first_(window, controls.firstFilePane, marks_ ? &*marks_ : nullptr),
      second_(window, controls.secondFilePane, marks_ ? &*marks_ : nullptr),
      linesProcessed_(*this, controls.linesProcessed),
      status_(*this, controls.status),
      report_(window, controls.reportPane, nullptr) {}

// Where the lines differ is looked for here, on the run's thread, past
// what the reading found them to agree on.
void WindowResults::Marks::differingPair(std::int64_t, std::string_view first, std::string_view second,
                                         std::size_t agreeing) {
    const comparison::AgreeingEnds ends = comparison::agreeingEnds(first, second, agreeing);
    finder_.find(first, second, ends.prefix, ends.suffix, found_);
}

toolkit::PairMarks WindowResults::Marks::take() {
    found_.shrinkToFit();
    return std::exchange(found_, {});
}

void WindowResults::flush() {
    first_.flush();
    second_.flush();
    report_.flush();
}

void WindowResults::Pane::clear() {
    pending_.clear();
    window_.post([&memo = memo_] { memo.clear(); });
}

void WindowResults::Pane::appendLine(std::string_view line) {
    makeRoomFor(line.size());
    pending_.append(line);
    handOverWhenFull();
}

void WindowResults::Pane::takeLine(memory::LineBytes&& line) {
    makeRoomFor(line.size());
    pending_.appendTaken(std::move(line));
    handOverWhenFull();
}

void WindowResults::Pane::makeRoomFor(std::size_t bytes) {
    // A batch never grows past its room: a line that would not fit goes
    // into the next one.
    if (!pending_.empty() && pending_.byteSize() + bytes > kBatchBytes) handOverBatch();
    // A pane that has filled a batch is likely to fill more: the next ones
    // get their room at once, as many bytes as a batch holds and as many
    // lines as the last one had.
    if (pending_.empty() && linesPerBatch_ > 0) {
        pending_.reserve(std::max(kBatchBytes, bytes), linesPerBatch_);
    } else if (linesPerBatch_ == 0 && !firstBatchRoom_ && pending_.byteSize() >= kFirstBatchGrows) {
        firstBatchRoom_ = true;
        pending_.reserve(kBatchBytes - pending_.byteSize(), pending_.size() * (kBatchBytes / pending_.byteSize()));
    }
}

void WindowResults::Pane::handOverWhenFull() {
    if (pending_.byteSize() >= kBatchBytes) handOverBatch();
}

void WindowResults::Pane::handOverBatch() {
    linesPerBatch_ = pending_.size();
    flush();
}

// The marks found so far go first, so that the lines find theirs there;
// both panes of the pair share them.
void WindowResults::Pane::flush() {
    if (pending_.empty()) return;
    window_.post(
        [&memo = memo_, lines = std::move(pending_), marks = marks_ ? marks_->take() : toolkit::PairMarks()]() mutable {
            memo.appendMarks(std::move(marks));
            memo.appendLines(std::move(lines));
        });
    pending_.clear();
}

void WindowResults::Label::setText(std::string_view text) {
    results_.first_.flush();
    results_.second_.flush();
    results_.window_.post([&label = label_, text = std::string(text)] { label.setCaption(text); });
}
