#include "TControl.h"

#include "TApplication.h"
#include "TForm.h"
#include "TLabel.h"

namespace toolkit {

namespace {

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

std::string TControl::accessibleName() const {
    return trimmedBlanks(labelledBy_ ? labelledBy_->caption() : ownAccessibleName_);
}

std::string TControl::accessibleDescription() const {
    return describedBy_ ? trimmedBlanks(describedBy_->caption()) : std::string();
}

void TControl::setLabelledBy(TLabel& label) {
    labelledBy_ = &label;
    label.captions(*this);
    label.peer().setLabelFor(peer());
    peer().setAccessibleName(accessibleName());
}

void TControl::setDescribedBy(TLabel& label) {
    describedBy_ = &label;
    label.captions(*this);
    peer().setAccessibleDescription(accessibleDescription());
}

void TControl::captionChanged(const TLabel& label) {
    if (&label == labelledBy_) peer().setAccessibleName(accessibleName());
    if (&label == describedBy_) peer().setAccessibleDescription(accessibleDescription());
}

void TControl::setOwnAccessibleName(std::string_view text) {
    ownAccessibleName_ = text;
    if (!labelledBy_) peer().setAccessibleName(accessibleName());
}

void TControl::runHandler(const std::function<void()>& handler) noexcept {
    owner_.application().guard(handler);
}

void TControl::peerFailed(std::exception_ptr error) noexcept {
    runHandler([&error] { std::rethrow_exception(error); });
}

}  // namespace toolkit
