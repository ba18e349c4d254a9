/*
 * Keeps a label's size, and the accessible texts of the controls tied to it, in step with its
 * caption. A new caption is stored first, because fitting and pushing read the stored copy.
 * Controls tied later take the current caption at once.
 */
#include "TLabel.h"

#include "TForm.h"

namespace toolkit {

TLabel::TLabel(TForm& owner, std::string name)
    : TControl(owner, std::move(name)), peer_(owner.backend().createLabel(owner.peer(), *this)) {}

void TLabel::show(std::string_view caption, bool passing) {
    if (caption == caption_) return;  // nothing to show anew: no repaint, no new size, nothing to read out
    caption_ = caption;
    peer_->setText(caption);
    fitToText();
    setOwnAccessibleName(caption);
    pushCaption();
    // The due check comes last, so a label that is no status, or whose form is loading, never
    // consults it.
    if (!passing) announcements_.beginAnew();
    // Nothing is read out of a window that is being built.
    else if (role_ == AccessibleRole::Status && !owner().loading() &&
             announcements_.passingDue(Announcements::Clock::now()))
        peer_->announce({});
}

void TLabel::readOut(std::string_view details) {
    if (role_ != AccessibleRole::Status) return;
    announcements_.beginAnew();
    peer_->announce(details);
}

void TLabel::names(TControl& control) {
    named_.push_back(&control);
    peer_->setLabelFor(control.peer());
    control.setCaptionedName(caption_);
}

void TLabel::describes(TControl& control) {
    described_.push_back(&control);
    control.setAccessibleDescription(caption_);
}

void TLabel::pushCaption() {
    for (TControl* control : named_) control->setCaptionedName(caption_);
    for (TControl* control : described_) control->setAccessibleDescription(caption_);
}

void TLabel::setColor(const Color& color) { peer_->setColor(color); }

void TLabel::setBounds(const Bounds& bounds) {
    // Only left and top last: given 300 by 50 for text measuring 80 by 16, the label ends 80 by
    // 16.
    TControl::setBounds(bounds);
    fitToText();
}

void TLabel::fitToText() {
    const Size size = peer_->textSize(caption_.empty() ? std::string_view(" ") : std::string_view(caption_));
    Bounds fitted = bounds();
    fitted.width = size.width;
    fitted.height = size.height;
    // Calls the base directly, since the override would come back here.
    if (fitted != bounds()) TControl::setBounds(fitted);
}

}  // namespace toolkit
