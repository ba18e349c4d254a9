/*
 * Runs one comparison and takes stop requests from another thread through a StopHandle that lives
 * on the stack of run(). A request either reaches the registered handle or stays in a flag that
 * run() reads on registering.
 */
#include "ComparisonJob.h"

#include "ProgressText.h"
#include "comparison/CompareFiles.h"

ComparisonJob::ComparisonJob(comparison::TextLineReader& firstReader, comparison::TextLineReader& secondReader,
                             std::string firstPath, std::string secondPath, const ResultControls& controls)
    : firstReader_(firstReader),
      secondReader_(secondReader),
      firstPath_(std::move(firstPath)),
      secondPath_(std::move(secondPath)),
      controls_(controls) {}

void ComparisonJob::run(toolkit::WindowThread& window) {
    comparison::StopHandle stopHandle;
    {
        const std::lock_guard lock(mutex_);
        stopHandle_ = &stopHandle;
        // An earlier stop() found no handle and could leave only the flag.
        if (stopAsked_) stopHandle.stop();
    }
    // Declared after stopHandle and so destroyed before it, also on an exception: the pointer is
    // cleared while the handle still exists.
    struct Unregister {
        ComparisonJob& job;
        ~Unregister() {
            const std::lock_guard lock(job.mutex_);
            job.stopHandle_ = nullptr;
        }
    } unregister{*this};

    WindowResults results(window, controls_);
    try {
        comparison::compareFiles(firstReader_, secondReader_, firstPath_, secondPath_, results.places());
    } catch (...) {
        results.flush();  // what the run found before it failed stays in the panes
        throw;
    }
    results.flush();
}

void ComparisonJob::stop() noexcept {
    const std::lock_guard lock(mutex_);
    stopAsked_ = true;
    // The lock is held during the call, so run() cannot destroy the handle in the middle of it.
    if (stopHandle_) stopHandle_->stop();
}

std::string ComparisonJob::progress() const { return progressText(firstReader_.progress()); }
