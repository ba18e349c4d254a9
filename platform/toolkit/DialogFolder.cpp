#include "DialogFolder.h"

#include <memory>

#include "TApplication.h"

namespace toolkit {

namespace {

// A look-up that does not answer by then is given up: the dialog opens all
// the same, without it.
constexpr std::chrono::milliseconds kLookupBound{2000};

// The look-up as background work, which keeps what it uses: the function
// and the text. Nothing can wake it, so that Escape gives it up at once.
class FolderLookupJob final : public BackgroundJob {
public:
    FolderLookupJob(FolderLookup lookup, std::string text) : lookup_(std::move(lookup)), text_(std::move(text)) {}

    void run(WindowTasks&) override { folder_ = lookup_(text_); }
    void stop() noexcept override {}
    std::string progress() const override { return {}; }
    // Once run() has returned.
    const std::optional<std::string>& folder() const { return folder_; }

private:
    const FolderLookup lookup_;
    const std::string text_;
    std::optional<std::string> folder_;
};

}  // namespace

std::optional<std::string> findDialogFolder(TApplication& application, FolderLookup lookup, std::string text) {
    if (!lookup) return std::nullopt;
    const auto job = std::make_shared<FolderLookupJob>(std::move(lookup), std::move(text));
    BackgroundWorkSettings settings;
    settings.stopGrace = std::chrono::milliseconds(0);
    settings.timeBound = kLookupBound;
    if (!application.runInBackground(job, settings)) return std::nullopt;
    return job->folder();
}

}  // namespace toolkit
