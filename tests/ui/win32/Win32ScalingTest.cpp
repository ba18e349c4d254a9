// The window when the system tells it that it is now shown at another
// scale (WM_DPICHANGED, which comes when the window moves to a screen of
// other pixels per inch, or the screen's setting changes): its font, every
// control and the labels' fitting follow, at the place the system suggests,
// and going back gives back the places it had.

#include <gtest/gtest.h>

#include <map>

#include "Win32TestSupport.h"
#include "platform/toolkit/win32/WideText.h"
#include "ui/Shell.h"

namespace {

std::map<std::string, RECT> placesOf(TForm1& form) {
    std::map<std::string, RECT> places;
    for (const auto& control : form.controls())
        places[control->name()] = placeInParent(windowOf(form, control->name()));
    return places;
}

LONG fontHeightOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

RECT outerOf(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    return outer;
}

// What the system sends: the new pixels per inch, and the place it
// suggests for the window.
void tellNewScale(HWND window, UINT dpi, RECT suggested) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    settle();
}

}  // namespace

TEST(Win32Scaled, AnotherScaleOfTheScreenRescalesFontControlsAndLabelsAndBack) {
    StartedWindow started;
    TForm1& form = started.form;
    const HWND window = windowOf(form);
    const auto before = placesOf(form);
    const RECT outerBefore = outerOf(window);
    const LONG fontBefore = fontHeightOf(windowOf(form, "Edit1"));
    const UINT dpi = GetDpiForWindow(window);
    const UINT doubled = dpi * 2;

    // Any place on the screen will do for the window; its controls take
    // their places in it at the new scale.
    const RECT suggested{10, 20, 910, 720};
    tellNewScale(window, doubled, suggested);
    const RECT outer = outerOf(window);
    EXPECT_EQ(outer.right - outer.left, suggested.right - suggested.left) << "the window takes the suggested place";
    EXPECT_EQ(outer.bottom - outer.top, suggested.bottom - suggested.top);
    EXPECT_EQ(fontHeightOf(windowOf(form, "Edit1")), -11 * static_cast<int>(doubled) / 96);
    for (const auto& control : form.controls()) {
        SCOPED_TRACE(control->name());
        const toolkit::Bounds& designed = control->bounds();
        const RECT place = placeInParent(windowOf(form, control->name()));
        EXPECT_EQ(place.left, MulDiv(designed.left, doubled, 96));
        EXPECT_EQ(place.top, MulDiv(designed.top, doubled, 96));
        EXPECT_EQ(place.right - place.left, MulDiv(designed.width, doubled, 96));
        EXPECT_EQ(place.bottom - place.top, MulDiv(designed.height, doubled, 96));
    }
    // The status label fits its text in the new font.
    const HWND status = windowOf(form, "Label7");
    const RECT statusPlace = placeInParent(status);
    const int textWidth = textExtent(status, windowText(status)).cx;
    EXPECT_GE(statusPlace.right - statusPlace.left, textWidth);
    EXPECT_LT(statusPlace.right - statusPlace.left, textWidth + static_cast<int>(doubled / 96));

    tellNewScale(window, dpi, outerBefore);
    EXPECT_EQ(fontHeightOf(windowOf(form, "Edit1")), fontBefore);
    const auto after = placesOf(form);
    for (const auto& [name, place] : before) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(EqualRect(&after.at(name), &place)) << "back at the place it had";
    }
}
