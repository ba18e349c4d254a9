/*
 * Holds a control's state beside its peer: setters store a value, then pass it on. A label's
 * caption and the control's own text compete for accessibleName_, and captioned_ decides for the
 * label. Handlers run through the owner form's guard.
 */
#include "TControl.h"

#include "TForm.h"

namespace toolkit {

namespace {

// Trims spaces only, not tabs: for "  Name: " the first index is 2 and the last 6, so the 5
// characters "Name:" remain.
std::string trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

void TControl::setBounds(const Bounds& bounds) {
    bounds_ = bounds;
    peer().setBounds(bounds);
}

void TControl::setEnabled(bool enabled) {
    enabled_ = enabled;
    peer().setEnabled(enabled);
}

void TControl::setCaptionedName(std::string_view caption) {
    captioned_ = true;
    accessibleName_ = trimmedBlanks(caption);
    peer().setAccessibleName(accessibleName_);
}

void TControl::setAccessibleDescription(std::string_view description) {
    accessibleDescription_ = trimmedBlanks(description);
    peer().setAccessibleDescription(accessibleDescription_);
}

void TControl::setOwnAccessibleName(std::string_view text) {
    if (captioned_) return;
    accessibleName_ = trimmedBlanks(text);
    peer().setAccessibleName(accessibleName_);
}

void TControl::runHandler(const std::function<void()>& handler) noexcept { owner_.guard(handler); }

void TControl::peerFailed(std::exception_ptr error) noexcept {
    // Rethrowing inside the guard lets its catch clauses sort the stored error by type.
    runHandler([&error] { std::rethrow_exception(error); });
}

}  // namespace toolkit
