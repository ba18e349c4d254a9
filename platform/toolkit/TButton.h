#pragma once
// A push button: a click, Enter without Shift, Ctrl or Alt, or the space bar
// while it has the focus presses it.

#include <memory>

#include "TControl.h"

namespace toolkit {

class TButton : public TControl {
public:
    TButton(TForm& owner, std::string name);

    const std::string& caption() const { return caption_; }
    void setCaption(std::string_view caption);
    // Presses the button as the user does: OnClick runs in the guard.
    void click();

    TNotifyEvent OnClick;

    ButtonPeer& peer() const override { return *peer_; }

private:
    void peerClicked() noexcept override;

    std::unique_ptr<ButtonPeer> peer_;
    std::string caption_;
};

}  // namespace toolkit
