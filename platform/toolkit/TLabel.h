#pragma once
// A line of text. It sizes itself to its text, keeping its left and top,
// whenever the text changes; an empty label is as wide as a blank. It is
// opaque: its whole rectangle shows its colour. It may caption or describe
// other controls, whose accessible names and descriptions follow its text.

#include <memory>
#include <optional>
#include <vector>

#include "TControl.h"

namespace toolkit {

class TLabel : public TControl {
public:
    TLabel(TForm& owner, std::string name);

    const std::string& caption() const { return caption_; }
    // Shows the text and fits the label to it; the text it shows already
    // changes nothing, so clearing a clear label costs no repaint.
    void setCaption(std::string_view caption);

    // Its own colour; without one, the form's.
    void setColor(const Color& color);

    void setAccessibleRole(AccessibleRole role) { peer_->setAccessibleRole(role); }
    // `control` takes its name or its description from this label's caption.
    void captions(TControl& control) { captioned_.push_back(&control); }

    void setBounds(const Bounds& bounds) override;
    void scaleChanged() noexcept override { fitToText(); }
    LabelPeer& peer() const override { return *peer_; }

private:
    void fitToText();

    std::unique_ptr<LabelPeer> peer_;
    std::string caption_;
    std::vector<TControl*> captioned_;  // controls of the same form, which goes with them all
};

}  // namespace toolkit
