/*
 * Finds the scale of a window and the size of its frame, using the per-window functions of user32
 * where they exist and the system-wide scale otherwise.
 */
#include "Dpi.h"

namespace toolkit::win32 {

namespace {

// Functions of Windows 10 1607 and later, looked up so that the program
// still starts on older systems.
template <class Function>
Function fromUser32(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

UINT systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT dpiOf(HWND window) {
    // Looked up once, at the first call; null where the system lacks the function. A result of 0
    // means an invalid window and also falls through to the system's scale.
    static const auto getDpiForWindow = fromUser32<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    return systemDpi();
}

RECT frameAround(DWORD style, DWORD extendedStyle, UINT dpi) {
    static const auto adjustForDpi = fromUser32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, 0, 0};
    if (adjustForDpi) {
        adjustForDpi(&outer, style, FALSE, extendedStyle, dpi);
    } else {
        // The system's frame, which is at the system's scale.
        AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
        // With a system at 96 and `dpi` 144, an edge of -8 becomes -12.
        const UINT system = systemDpi();
        outer = {MulDiv(outer.left, dpi, system), MulDiv(outer.top, dpi, system), MulDiv(outer.right, dpi, system),
                 MulDiv(outer.bottom, dpi, system)};
    }
    // An empty client rectangle grows outwards, so left and top come out negative: {-8, -31, 8, 8}
    // is returned as {8, 31, 8, 8}.
    return {-outer.left, -outer.top, outer.right, outer.bottom};
}

}  // namespace toolkit::win32
