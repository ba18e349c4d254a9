/*
 * Keeps a button's caption, its peer's text and its accessible name in step, and sends presses by
 * user or code through one guarded path.
 */
#include "TButton.h"

#include "TForm.h"

namespace toolkit {

TButton::TButton(TForm& owner, std::string name)
    : TControl(owner, std::move(name)), peer_(owner.backend().createButton(owner.peer(), *this)) {}

void TButton::setCaption(std::string_view caption) {
    caption_ = caption;
    peer_->setText(caption);
    setOwnAccessibleName(caption);
}

void TButton::click() {
    if (OnClick) runHandler([&] { OnClick(this); });
}

void TButton::peerClicked() noexcept { click(); }

}  // namespace toolkit
