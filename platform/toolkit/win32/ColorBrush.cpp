/*
 * Turns a toolkit colour into a COLORREF or a brush; a system colour is resolved through
 * systemIndex() at each call, while a fixed colour's brush is made once, in the constructor.
 */
#include "ColorBrush.h"

namespace toolkit::win32 {

namespace {

int systemIndex(Color::System which) {
    switch (which) {
    case Color::System::ButtonFace: return COLOR_BTNFACE;
    case Color::System::WindowText: return COLOR_WINDOWTEXT;
    case Color::System::Window: return COLOR_WINDOW;
    }
    return COLOR_BTNFACE;
}

}  // namespace

COLORREF toColorRef(const Color& color) {
    if (color.isSystem()) return GetSysColor(systemIndex(color.systemColor()));
    return RGB(color.red(), color.green(), color.blue());
}

ColorBrush::ColorBrush(const Color& color) : color_(color) {
    if (!color.isSystem()) own_.reset(CreateSolidBrush(toColorRef(color)));
}

// The caller only borrows the brush: a system brush must not be deleted, and own_ deletes the
// other kind.
HBRUSH ColorBrush::get() const {
    return color_.isSystem() ? GetSysColorBrush(systemIndex(color_.systemColor())) : own_.get();
}

}  // namespace toolkit::win32
