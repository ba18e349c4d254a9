#pragma once
// One comparison run as background work: it runs on a thread of its own,
// its results reach the window's controls through the window's thread, and
// the user can stop it, also while a read waits for input that never comes.

#include <mutex>
#include <string>

#include "WindowResults.h"
#include "comparison/StopHandle.h"
#include "comparison/TextLineReader.h"
#include "platform/toolkit/BackgroundWork.h"

class ComparisonJob final : public toolkit::BackgroundJob {
public:
    ComparisonJob(comparison::TextLineReader& firstReader, comparison::TextLineReader& secondReader,
                  std::string firstPath, std::string secondPath, const ResultControls& controls);

    void run(toolkit::WindowThread& window) override;
    void stop() noexcept override;
    // The first reader's progress (ProgressText.h).
    std::string progress() const override;

private:
    comparison::TextLineReader& firstReader_;
    comparison::TextLineReader& secondReader_;
    const std::string firstPath_;
    const std::string secondPath_;
    const ResultControls controls_;

    std::mutex mutex_;                              // guards the two below, shared with the window's thread
    comparison::StopHandle* stopHandle_ = nullptr;  // while the run runs
    bool stopAsked_ = false;
};
