/*
 * Builds a window from its description and answers its peer's events. The constructor has
 * FormBuilder create the controls and bind the handlers; afterwards activation goes to OnActivate,
 * a close request to the application and a scale change to the controls. Dragged and dropped files
 * go through one test, takesFiles(), so both follow the same rules.
 */
#include "TForm.h"

#include "FormBuilder.h"
#include "TApplication.h"

namespace toolkit {

TForm::TForm(TApplication& application, std::string_view className, std::string_view description,
             const HandlerTable& handlers)
    : application_(application), peer_(application.backend().createForm(*this)) {
    FormBuilder(*this, handlers)
        .build(parseFormDescription(description, std::string(className) + " window description"), className);
    // Has to follow the build, which binds OnDropFiles; asked earlier, the answer would be no.
    peer_->setAcceptsFiles(static_cast<bool>(OnDropFiles));
    loading_ = false;
}

TForm::~TForm() {
    peer_->hide();
    controls_.clear();  // before the form's own peer, which holds theirs
}

Backend& TForm::backend() const { return application_.backend(); }

bool TForm::working() const { return application_.working(); }

void TForm::guard(const std::function<void()>& handling) noexcept { application_.guard(handling); }

void TForm::setCaption(std::string_view caption) {
    caption_ = caption;
    peer_->setCaption(caption);
}

void TForm::peerActivated() noexcept {
    if (activated_) return;
    // Set before the handler runs, so that an activation arriving during OnActivate does not run
    // it again.
    activated_ = true;
    if (OnActivate) guard([&] { OnActivate(this); });
}

void TForm::peerCloseRequested() noexcept { application_.quit(); }

void TForm::peerScaleChanged() noexcept {
    for (const auto& control : controls_) control->scaleChanged();
}

bool TForm::peerFilesDragged(const ControlPeer* target, const DraggedFiles& files) noexcept {
    // Stays false when OnDragFilesOver raises, so an error refuses the files.
    bool takes = false;
    guard([&] { takes = takesFiles(objectOf(target), files); });
    return takes;
}

bool TForm::peerFilesDropped(const ControlPeer* target, const DraggedFiles& files) noexcept {
    bool takes = false;
    guard([&] {
        // A drop can come without a drag before it, or with other files.
        TObject* onto = objectOf(target);
        takes = takesFiles(onto, files);
        // The result is already true here: a drop whose handler raises still counts as taken.
        if (takes) OnDropFiles(this, onto, files.paths);
    });
    return takes;
}

bool TForm::takesFiles(TObject* target, const DraggedFiles& files) {
    if (!OnDropFiles || !files.onlyLocalFiles || files.paths.empty()) return false;
    if (application_.working()) return false;  // input while background work runs is not taken
    bool accept = true;
    if (OnDragFilesOver) OnDragFilesOver(this, target, files.paths, accept);
    return accept;
}

// A peer that belongs to none of the controls, not just null, gives the form.
TObject* TForm::objectOf(const ControlPeer* peer) {
    for (const auto& control : controls_)
        if (&control->peer() == peer) return control.get();
    return this;
}

}  // namespace toolkit
