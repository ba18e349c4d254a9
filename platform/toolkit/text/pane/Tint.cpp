#include "Tint.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace toolkit::pane {

namespace {

double luminance(Rgb colour) noexcept {
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// `share` of `over` laid on `under`.
Rgb mixed(Rgb under, Rgb over, double share) noexcept {
    const auto channel = [share](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
    };
    return {channel(under.red, over.red), channel(under.green, over.green), channel(under.blue, over.blue)};
}

// The strongest share of `over`, from a third down, at which the text still
// reads as asked; the faintest when none is.
Rgb fadedIn(Rgb base, Rgb over, Rgb text, double wanted) noexcept {
    constexpr double kShares[] = {0.33, 0.28, 0.23, 0.18, 0.14};
    for (const double share : kShares)
        if (const Rgb tint = mixed(base, over, share); contrast(text, tint) >= wanted) return tint;
    return mixed(base, over, kShares[std::size(kShares) - 1]);
}

}  // namespace

double contrast(Rgb one, Rgb other) noexcept {
    const double a = luminance(one) + 0.05;
    const double b = luminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

Rgb markTint(Rgb base, Rgb highlight, Rgb text) noexcept {
    constexpr double kReadable = 4.5;  // the guidelines' least for text
    constexpr double kShows = 1.15;    // a tint that tells itself from the background
    const double wanted = std::min(kReadable, contrast(text, base));
    const Rgb tint = fadedIn(base, highlight, text, wanted);
    if (contrast(tint, base) >= kShows) return tint;
    return fadedIn(base, text, text, wanted);
}

}  // namespace toolkit::pane
