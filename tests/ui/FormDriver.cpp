/*
 * Starts the window through the shell and answers a test's questions from the window's components,
 * which it finds by name. Error boxes gather in errorBoxes_ until a test takes them. Suggestions
 * come only as events are handled, so the methods that return them let events run first, and then
 * pass the rows to checkShownList.
 */
#include "FormDriver.h"

#include <stdexcept>

// application_ is declared before form_ and so is set first; startUp needs the member, as the
// parameter has been moved from by then.
FormDriver::FormDriver(std::unique_ptr<toolkit::TApplication> application, std::vector<std::string> startPaths)
    : application_(std::move(application)), form_(&startUp(*application_, std::move(startPaths))) {}

toolkit::Bounds FormDriver::placeOf(std::string_view onto) const {
    if (onto.empty()) return {4, 250, 1, 1};  // left of the panes, below the check box
    return form_->find<toolkit::TControl>(onto).bounds();
}

std::string FormDriver::focused() {
    for (const auto& control : form_->controls())
        if (control->focused()) return control->name();
    return {};
}

std::string FormDriver::text(std::string_view control) {
    // A control that has the name but is none of the three kinds ends in the exception, as an
    // unknown name does.
    for (const auto& candidate : form_->controls()) {
        if (candidate->name() != control) continue;
        if (auto* edit = dynamic_cast<toolkit::TEdit*>(candidate.get())) return edit->text();
        if (auto* label = dynamic_cast<toolkit::TLabel*>(candidate.get())) return label->caption();
        if (auto* button = dynamic_cast<toolkit::TButton*>(candidate.get())) return button->caption();
    }
    throw std::invalid_argument("no control with a text named " + std::string(control));
}

std::string FormDriver::selectedText(std::string_view pathBox) {
    return form_->find<toolkit::TEdit>(pathBox).selectedText();
}

std::vector<std::string> FormDriver::lines(std::string_view memo) { return form_->find<toolkit::TMemo>(memo).lines(); }

bool FormDriver::checked(std::string_view checkBox) { return form_->find<toolkit::TCheckBox>(checkBox).checked(); }

// Leaves an empty list behind, so the next call returns just the boxes shown after this one.
std::vector<ErrorBox> FormDriver::takeErrorBoxes() { return std::exchange(errorBoxes_, {}); }

std::vector<std::string> FormDriver::componentSuggestions(std::string_view pathBox) const {
    return form_->find<toolkit::TEdit>(pathBox).suggestions();
}

// Long enough for a folder to be read on its thread, had one been asked for.
std::vector<std::string> FormDriver::suggestions(std::string_view pathBox) {
    handleEventsFor(300);
    std::vector<std::string> rows = componentSuggestions(pathBox);
    checkShownList(pathBox, rows);
    return rows;
}

std::vector<std::string> FormDriver::suggestionsOnceShown(std::string_view pathBox) {
    // Stops at the first rows found; after 200 rounds without any it gives up and returns an empty
    // list, which is left to the test to judge.
    for (int round = 0; round < 200 && componentSuggestions(pathBox).empty(); ++round) handleEventsFor(20);
    std::vector<std::string> rows = componentSuggestions(pathBox);
    checkShownList(pathBox, rows);
    return rows;
}

BrokenForm::BrokenForm(toolkit::TApplication& application)
    : TForm(application, "TBrokenForm",
            R"({"kind": "TBrokenForm", "name": "Broken", "controls": [
                  {"kind": "TLabel", "name": "Label1", "Colour": "clFuchsia"}]})",
            {}) {}
