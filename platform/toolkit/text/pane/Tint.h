#pragma once
// The colour that marked text stands on, made from the colours of the
// system's theme that a shell hands in, so that it reads in every theme,
// high contrast ones included.

#include <cstdint>

namespace toolkit::pane {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// How far apart two colours read, as the accessibility guidelines count it:
// from 1 (the same) to 21 (black on white).
double contrast(Rgb one, Rgb other) noexcept;

// The theme's highlight (the selection's colour) faded into the pane's
// background, `base`, as far as `text` on it still reads at 4.5:1, or as
// well as on the background where that reads worse; where the highlight
// hardly shows against the background, the text's colour faded in instead.
Rgb markTint(Rgb base, Rgb highlight, Rgb text) noexcept;

}  // namespace toolkit::pane
