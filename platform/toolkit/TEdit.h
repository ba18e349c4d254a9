#pragma once
// A one-line text box. OnChange follows every change of its text, by the
// user or by code, but not while its form is being built and not when the
// text is set to what it already is. Taking the focus from the keyboard or
// from code selects the whole text; a mouse click does not.

#include <memory>

#include "TControl.h"

namespace toolkit {

class TEdit : public TControl {
public:
    TEdit(TForm& owner, std::string name);

    std::string text() const { return peer_->text(); }
    void setText(std::string_view text);
    std::string selectedText() const { return peer_->selectedText(); }

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;

    EditPeer& peer() const override { return *peer_; }

private:
    void peerTextEdited() noexcept override;
    void peerKeyPressed(char32_t key) noexcept override;
    void peerFocusEntered(FocusCause cause) noexcept override;
    // Runs OnChange; what it raises goes to the caller.
    void changed();

    std::unique_ptr<EditPeer> peer_;
};

}  // namespace toolkit
