#pragma once
// What every backend's window driver does alike: it starts the window
// through the shell's start-up, and reads the controls back through the
// window's components. A backend's driver adds the input.

#include <memory>

#include "WindowDriver.h"
#include "ui/Shell.h"

class FormDriver : public WindowDriver {
public:
    std::string focused() override;
    std::string text(std::string_view control) override;
    std::string selectedText(std::string_view pathBox) override;
    std::vector<std::string> lines(std::string_view memo) override;
    bool checked(std::string_view checkBox) override;
    void findNoMarks() override { form_->findMarks(false); }
    std::vector<ErrorBox> takeErrorBoxes() override;
    std::vector<std::string> suggestions(std::string_view pathBox) override;
    std::vector<std::string> suggestionsOnceShown(std::string_view pathBox) override;
    void answerFileDialogs(std::optional<std::string> name) override { fileDialogAnswer_ = std::move(name); }
    std::vector<FileDialog> takeFileDialogs() override { return std::exchange(fileDialogs_, {}); }
    void setFolderLookup(std::string_view pathBox,
                         std::function<std::optional<std::string>(const std::string&)> lookup) override {
        form_->find<toolkit::TEdit>(pathBox).setFolderLookup(std::move(lookup));
    }

protected:
    FormDriver(std::unique_ptr<toolkit::TApplication> application, std::vector<std::string> startPaths);

    TForm1& form() const { return *form_; }
    toolkit::TApplication& application() const { return *application_; }
    void errorBoxShown(ErrorBox box) { errorBoxes_.push_back(std::move(box)); }
    // An Open dialog showed: how the test wants it answered.
    const std::optional<std::string>& fileDialogShown(FileDialog dialog) {
        fileDialogs_.push_back(std::move(dialog));
        return fileDialogAnswer_;
    }
    // What the box's component says its list shows; the backend's driver
    // checks its list against it.
    std::vector<std::string> componentSuggestions(std::string_view pathBox) const;
    virtual void checkShownList(std::string_view pathBox, const std::vector<std::string>& rows) = 0;
    // Where a test drags to, in the window's client area: the middle of the
    // control `onto`, or a spot where no control is.
    toolkit::Bounds placeOf(std::string_view onto) const;

private:
    std::unique_ptr<toolkit::TApplication> application_;
    TForm1* form_;
    std::vector<ErrorBox> errorBoxes_;  // shown since the last takeErrorBoxes()
    std::optional<std::string> fileDialogAnswer_;
    std::vector<FileDialog> fileDialogs_;  // shown since the last takeFileDialogs()
};

// A window that cannot be built: its label has a property no label has.
class BrokenForm : public toolkit::TForm {
public:
    explicit BrokenForm(toolkit::TApplication& application);
};
