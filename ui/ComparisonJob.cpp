/*
 * Runs one comparison on the calling thread and lets another thread stop it through a handle that
 * exists only during run(). stop() and run() meet under the mutex, so a stop is kept whether it
 * comes before or during the run.
 */
#include "ComparisonJob.h"

#include "PathInBox.h"
#include "ProgressText.h"
#include "comparison/CompareFiles.h"

ComparisonJob::ComparisonJob(std::shared_ptr<ReaderPair> readers, std::string firstText, std::string secondText,
                             const ResultControls& controls)
    : readers_(std::move(readers)),
      firstText_(std::move(firstText)),
      secondText_(std::move(secondText)),
      controls_(controls) {}

void ComparisonJob::run(toolkit::WindowTasks& window) {
    comparison::StopHandle stopHandle;
    {
        const std::lock_guard lock(mutex_);
        stopHandle_ = &stopHandle;
        // A stop asked before the handle was registered found none to use, so it is passed on
        // here.
        if (stopAsked_) stopHandle.stop();
    }
    struct Unregister {
        ComparisonJob& job;
        // Runs on a throw as well, so stop() cannot reach the local handle once run() has left.
        ~Unregister() {
            const std::lock_guard lock(job.mutex_);
            job.stopHandle_ = nullptr;
        }
    } unregister{*this};

    WindowResults results(window, controls_);
    try {
        comparison::compareFiles(readers_->first, readers_->second, pathToOpen(firstText_), pathToOpen(secondText_),
                                 results.places());
    } catch (...) {
        results.flush();  // what the run found before it failed stays in the panes
        throw;
    }
    results.flush();
}

void ComparisonJob::stop() noexcept {
    const std::lock_guard lock(mutex_);
    stopAsked_ = true;
    if (stopHandle_) stopHandle_->stop();
}

std::string ComparisonJob::progress() const { return progressText(readers_->first.progress()); }
