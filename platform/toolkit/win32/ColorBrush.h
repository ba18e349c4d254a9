#pragma once
// A colour of the layer as the system paints it: the system's colours follow
// the desktop's scheme, so they are looked up each time and painted with the
// system's own brushes; a fixed colour gets a brush of its own.

#include "Handles.h"
#include "platform/toolkit/Types.h"

namespace toolkit::win32 {

COLORREF toColorRef(const Color& color);

class ColorBrush {
public:
    explicit ColorBrush(const Color& color);

    COLORREF colorRef() const { return toColorRef(color_); }
    HBRUSH get() const;

private:
    Color color_;
    UniqueBrush own_;  // for a fixed colour only
};

}  // namespace toolkit::win32
