#pragma once
// An edit peer that may be a path box: what every backend's edit peer
// forwards to its path box alike. `Box` is the backend's PathBox, which also
// gives the Open dialog (askForFile) and, on any thread, the dialog's folder
// for a box's text (the static folderToOpenAt); the backend's peer makes it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Backend.h"

namespace toolkit {

template <class Box>
class PathBoxPeer : public EditPeer {
public:
    void setPathBox(bool on) final {
        if (!on) pathBox_.reset();
        else if (!pathBox_) pathBox_ = makePathBox();
    }
    void suggestPaths(std::string_view text) final {
        if (pathBox_) pathBox_->suggest(text);
    }
    std::vector<std::string> suggestions() const final {
        return pathBox_ ? pathBox_->suggestions() : std::vector<std::string>{};
    }
    FolderLookup folderLookup() const final { return pathBox_ ? &Box::folderToOpenAt : FolderLookup(); }
    std::optional<std::string> askForFile(const std::optional<std::string>& folder) final {
        return pathBox_ ? pathBox_->askForFile(folder) : std::nullopt;
    }

    // Null unless the box is a path box.
    Box* pathBox() const noexcept { return pathBox_.get(); }

protected:
    virtual std::unique_ptr<Box> makePathBox() = 0;
    // The program set the text, the box was disabled, or its window moved:
    // the list closes.
    void closePathBox() {
        if (pathBox_) pathBox_->close();
    }

private:
    std::unique_ptr<Box> pathBox_;
};

}  // namespace toolkit
