#pragma once
// The label's peer: a static text control, opaque in its own colour or the
// form's, which measures text in its own font.

#include <optional>

#include "ColorBrush.h"
#include "Win32Control.h"

namespace toolkit::win32 {

class Win32Label final : public Win32Peer<LabelPeer> {
public:
    Win32Label(Win32Form& form, PeerEvents& events);

    void setText(std::string_view text) override;
    void setColor(const Color& color) override;
    Size textSize(std::string_view text) const override;

    HBRUSH background(HDC dc) override;

private:
    std::optional<ColorBrush> color_;  // none: the form's
};

}  // namespace toolkit::win32
