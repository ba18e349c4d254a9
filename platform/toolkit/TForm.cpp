#include "TForm.h"

#include "FormBuilder.h"
#include "TApplication.h"

namespace toolkit {

TForm::TForm(TApplication& application, std::string_view className, std::string_view description,
             const HandlerTable& handlers)
    : application_(application), peer_(application.backend().createForm(*this)) {
    FormBuilder(*this, handlers).build(parseFormDescription(description, std::string(className) + " window description"),
                                       className);
    loading_ = false;
}

TForm::~TForm() {
    peer_->hide();
    controls_.clear();  // before the form's own peer, which holds theirs
}

void TForm::setCaption(std::string_view caption) {
    caption_ = caption;
    peer_->setCaption(caption);
}

void TForm::peerActivated() noexcept {
    if (activated_) return;
    activated_ = true;
    if (OnActivate) application_.guard([&] { OnActivate(this); });
}

void TForm::peerCloseRequested() noexcept { application_.quit(); }

void TForm::peerScaleChanged() noexcept {
    for (const auto& control : controls_) control->scaleChanged();
}

}  // namespace toolkit
