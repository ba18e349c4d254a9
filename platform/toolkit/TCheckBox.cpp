/*
 * Hands a check box's caption to its peer and its accessible name, and keeps a copy for caption().
 */
#include "TCheckBox.h"

#include "TForm.h"

namespace toolkit {

TCheckBox::TCheckBox(TForm& owner, std::string name)
    : TControl(owner, std::move(name)), peer_(owner.backend().createCheckBox(owner.peer(), *this)) {}

void TCheckBox::setCaption(std::string_view caption) {
    caption_ = caption;
    peer_->setText(caption);
    setOwnAccessibleName(caption);
}

}  // namespace toolkit
