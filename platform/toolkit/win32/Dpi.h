#pragma once
// The pixels per inch that a window is shown at, and its designed places
// and sizes (in pixels at 96 per inch) in the pixels of its screen. Systems
// that cannot tell a window's own scale give the system's.

#include <windows.h>

#include "platform/toolkit/Types.h"

namespace toolkit::win32 {

constexpr UINT kDesignDpi = 96;

UINT dpiOf(HWND window);

// The frame and caption around a client area, at `dpi`: how far the outer
// edges stand beyond the client area's.
RECT frameAround(DWORD style, DWORD extendedStyle, UINT dpi);

// Designed pixels to the screen's at `dpi`, and back, rounding a size up so
// that what was measured on the screen still fits.
inline int scaled(int designed, UINT dpi) { return MulDiv(designed, static_cast<int>(dpi), kDesignDpi); }
inline Bounds scaled(const Bounds& designed, UINT dpi) {
    return {scaled(designed.left, dpi), scaled(designed.top, dpi), scaled(designed.width, dpi),
            scaled(designed.height, dpi)};
}
inline int designedUp(int onScreen, UINT dpi) {
    return static_cast<int>((static_cast<long long>(onScreen) * kDesignDpi + dpi - 1) / dpi);
}

}  // namespace toolkit::win32
