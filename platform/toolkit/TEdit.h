#pragma once
// A one-line text box. OnChange follows every change of its text, by the
// user or by code, but not while its form is being built and not when the
// text is set to what it already is. Taking the focus from the keyboard or
// from code selects the whole text; a mouse click does not. Its text is
// bytes: what code puts there comes back exactly as it was given, even bytes
// that are no UTF-8, and the user's edits keep the bytes of what they leave
// alone.
//
// A path box also suggests the entries of the folder typed so far while the
// user types, and offers the system's Open dialog (Ctrl+O, the first item
// of its context menu), for opening files only, at the folder of its path
// (DialogFolder.h). A suggestion or a file chosen there becomes the box's
// text as if typed; after a file, OnFileChosen follows. Neither while
// background work runs.

#include <memory>

#include "TControl.h"

namespace toolkit {

class TEdit : public TControl {
public:
    TEdit(TForm& owner, std::string name);

    std::string text() const;
    void setText(std::string_view text);
    // Replaces the whole text as the user does by typing or dropping it over
    // the old one: OnChange follows even when the text stays the same.
    void enterText(std::string_view text);
    std::string selectedText() const { return peer_->selectedText(); }

    bool pathBox() const { return pathBox_; }
    void setPathBox(bool pathBox);
    // What the box's list of suggestions shows; none while it is closed.
    std::vector<std::string> suggestions() const { return peer_->suggestions(); }
    // How the Open dialog's folder is found: the system's way, unless one is
    // set here (as tests do, to stand for a disk that does not answer).
    void setFolderLookup(FolderLookup lookup) { folderLookup_ = std::move(lookup); }

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnFileChosen;

    EditPeer& peer() const override { return *peer_; }

private:
    void peerTextEdited() noexcept override;
    void peerKeyPressed(char32_t key) noexcept override;
    void peerFocusEntered(FocusCause cause) noexcept override;
    void peerPathChosen(std::string_view text) noexcept override;
    void peerFileAsked() noexcept override;
    // Runs OnChange; what it raises goes to the caller.
    void changed();
    void suggest() noexcept;

    std::unique_ptr<EditPeer> peer_;
    std::string setBytes_;  // the text that code set last,
    std::string shownAs_;   // and the peer's text for it
    bool pathBox_ = false;
    FolderLookup folderLookup_;  // none: the peer's
};

}  // namespace toolkit
