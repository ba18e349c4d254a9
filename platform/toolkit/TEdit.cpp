#include "TEdit.h"

#include "platform/toolkit/text/DisplayText.h"
#include "DialogFolder.h"
#include "EditedBytes.h"
#include "TForm.h"

namespace toolkit {

TEdit::TEdit(TForm& owner, std::string name)
    : TControl(owner, std::move(name)), peer_(owner.backend().createEdit(owner.peer(), *this)) {}

std::string TEdit::text() const { return editedBytes(setBytes_, shownAs_, peer_->text()); }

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

void TEdit::setPathBox(bool pathBox) {
    pathBox_ = pathBox;
    peer_->setPathBox(pathBox);
}

void TEdit::peerTextEdited() noexcept {
    runHandler([&] { changed(); });
    if (pathBox_ && !owner().working()) suggest();
}

void TEdit::peerKeyPressed(char32_t key) noexcept {
    if (OnKeyPress) runHandler([&] { OnKeyPress(this, key); });
}

void TEdit::peerFocusEntered(FocusCause cause) noexcept {
    if (cause == FocusCause::Keyboard || cause == FocusCause::Code) peer_->selectAll();
}

// As typing: the change handler runs, and a folder's entries follow.
void TEdit::peerPathChosen(std::string_view text) noexcept {
    runHandler([&] { enterText(text); });
    if (pathBox_) suggest();
}

// Suggestions are a help: where they cannot be had (no memory, no window for
// the list), typing goes on without them, and without an error box for
// every key.
void TEdit::suggest() noexcept {
    try {
        peer_->suggestPaths(text());
    } catch (...) {}
}

void TEdit::peerFileAsked() noexcept {
    runHandler([&] {
        if (!pathBox_ || owner().working()) return;
        const std::optional<std::string> folder =
            findDialogFolder(owner().application(), folderLookup_ ? folderLookup_ : peer_->folderLookup(), text());
        const std::optional<std::string> file = peer_->askForFile(folder);
        if (!file) return;
        enterText(*file);
        if (OnFileChosen) OnFileChosen(this);
    });
}

void TEdit::changed() {
    if (OnChange && !owner().loading()) OnChange(this);
}

}  // namespace toolkit
