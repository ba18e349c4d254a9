#pragma once
// One comparison run as background work: it runs on a thread of its own,
// its results reach the window's controls through the window's thread, and
// the user can stop it, also while a read waits for input that never comes.
// What it uses on its thread it owns, or shares with it: the readers, the
// texts, and the controls' places, which only tasks run by the window's
// thread touch.

#include <memory>
#include <mutex>
#include <string>

#include "WindowResults.h"
#include "comparison/StopHandle.h"
#include "comparison/TextLineReader.h"
#include "platform/toolkit/BackgroundWork.h"

// The program's two readers, which every run gives new paths. A run holds
// them while it lasts; one given up while a read of it did not return keeps
// them for as long as that read lasts (the window takes a new pair for its
// next run meanwhile).
struct ReaderPair {
    comparison::TextLineReader first;
    comparison::TextLineReader second;
};

class ComparisonJob final : public toolkit::BackgroundJob {
public:
    // The texts of the two path boxes, as they stand: the paths they give
    // are found on the run's thread (PathInBox.h), which may look at the disk.
    ComparisonJob(std::shared_ptr<ReaderPair> readers, std::string firstText, std::string secondText,
                  const ResultControls& controls);

    void run(toolkit::WindowTasks& window) override;
    void stop() noexcept override;
    // The first reader's progress (ProgressText.h).
    std::string progress() const override;

private:
    const std::shared_ptr<ReaderPair> readers_;
    const std::string firstText_;
    const std::string secondText_;
    const ResultControls controls_;

    std::mutex mutex_;                              // guards the two below, shared with the window's thread
    comparison::StopHandle* stopHandle_ = nullptr;  // while the run runs
    bool stopAsked_ = false;
};
