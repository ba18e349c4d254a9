#pragma once
// A line of text. It sizes itself to its text, keeping its left and top,
// whenever the text changes; an empty label is as wide as a blank. It is
// opaque: its whole rectangle shows its colour. It may name or describe
// other controls for assistive technology: their accessible names and
// descriptions follow its caption. The window's status is a polite live
// region: a screen reader reads out the captions that pass by (progress,
// Announcements.h tells which) and those it is told to read out.

#include <memory>
#include <optional>
#include <vector>

#include "Announcements.h"
#include "TControl.h"

namespace toolkit {

class TLabel : public TControl {
public:
    TLabel(TForm& owner, std::string name);

    const std::string& caption() const { return caption_; }
    // Shows the text and fits the label to it; the text it shows already
    // changes nothing, so clearing a clear label costs no repaint.
    void setCaption(std::string_view caption) { show(caption, false); }
    // As setCaption, for a caption that passes by, such as progress.
    void setPassingCaption(std::string_view caption) { show(caption, true); }
    // The status reads its caption out now, with `details` after it where
    // the reader takes a text of its own to speak (LabelPeer::announce).
    void readOut(std::string_view details);

    // Its own colour; without one, the form's.
    void setColor(const Color& color);

    void setAccessibleRole(AccessibleRole role) {
        role_ = role;
        peer_->setAccessibleRole(role);
    }
    // `control` takes its accessible name, or its description, from this
    // label's caption from now on; the label stays its caption for as long
    // as both live (they are the same form's).
    void names(TControl& control);
    void describes(TControl& control);

    void setBounds(const Bounds& bounds) override;
    void scaleChanged() noexcept override { fitToText(); }
    bool takesInput() const override { return false; }
    LabelPeer& peer() const override { return *peer_; }

private:
    void show(std::string_view caption, bool passing);
    void fitToText();
    // Gives the captioned controls the caption.
    void pushCaption();

    std::unique_ptr<LabelPeer> peer_;
    std::string caption_;
    AccessibleRole role_ = AccessibleRole::Caption;
    Announcements announcements_;
    std::vector<TControl*> named_;      // controls of the same form, which goes with them all
    std::vector<TControl*> described_;  // likewise
};

}  // namespace toolkit
