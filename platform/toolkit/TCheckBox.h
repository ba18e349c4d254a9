#pragma once
// A check box: a click or the space bar toggles it.

#include <memory>

#include "TControl.h"

namespace toolkit {

class TCheckBox : public TControl {
public:
    TCheckBox(TForm& owner, std::string name);

    const std::string& caption() const { return caption_; }
    void setCaption(std::string_view caption);

    bool checked() const { return peer_->checked(); }
    void setChecked(bool checked) { peer_->setChecked(checked); }

    CheckBoxPeer& peer() const override { return *peer_; }

private:
    std::unique_ptr<CheckBoxPeer> peer_;
    std::string caption_;
};

}  // namespace toolkit
