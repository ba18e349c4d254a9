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
    std::vector<ErrorBox> takeErrorBoxes() override;

protected:
    FormDriver(std::unique_ptr<toolkit::TApplication> application, std::vector<std::string> startPaths);

    TForm1& form() const { return *form_; }
    toolkit::TApplication& application() const { return *application_; }
    void errorBoxShown(ErrorBox box) { errorBoxes_.push_back(std::move(box)); }
    // Where a test drags to, in the window's client area: the middle of the
    // control `onto`, or a spot where no control is.
    toolkit::Bounds placeOf(std::string_view onto) const;

private:
    std::unique_ptr<toolkit::TApplication> application_;
    TForm1* form_;
    std::vector<ErrorBox> errorBoxes_;  // shown since the last takeErrorBoxes()
};

// A window that cannot be built: its label has a property no label has.
class BrokenForm : public toolkit::TForm {
public:
    explicit BrokenForm(toolkit::TApplication& application);
};
