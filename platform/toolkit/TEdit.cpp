#include "TEdit.h"

#include "TForm.h"

namespace toolkit {

TEdit::TEdit(TForm& owner, std::string name)
    : TControl(owner, std::move(name)), peer_(owner.backend().createEdit(owner.peer(), *this)) {}

std::string TEdit::text() const {
    std::string shown = peer_->text();
    return shown == shownAs_ ? setBytes_ : shown;
}

void TEdit::setText(std::string_view text) {
    if (text == this->text()) return;
    enterText(text);
}

void TEdit::enterText(std::string_view text) {
    peer_->setText(text);
    setBytes_ = text;
    shownAs_ = peer_->text();
    changed();
}

void TEdit::peerTextEdited() noexcept {
    runHandler([&] { changed(); });
}

void TEdit::peerKeyPressed(char32_t key) noexcept {
    if (OnKeyPress) runHandler([&] { OnKeyPress(this, key); });
}

void TEdit::peerFocusEntered(FocusCause cause) noexcept {
    if (cause == FocusCause::Keyboard || cause == FocusCause::Code) peer_->selectAll();
}

void TEdit::changed() {
    if (OnChange && !owner().loading()) OnChange(this);
}

}  // namespace toolkit
