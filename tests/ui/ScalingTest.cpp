// The window at the scale of its screen, on every backend: started where a
// designed pixel takes 1.5 or 2 of the screen's (ROVNEMER_TEST_SCALE gives
// the percentage that the test was started for; 100 without it), every
// control keeps its designed place in proportion and every text fits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "BackendSupport.h"
#include "ui/Shell.h"

namespace {

double expectedScale() {
    const char* percent = std::getenv("ROVNEMER_TEST_SCALE");
    return percent ? std::atof(percent) / 100.0 : 1.0;
}

class ScaledWindow : public ::testing::Test {
protected:
    void SetUp() override {
        application = startApplication();
        form = &startUp(*application);
        showAndSettle(*form);
        ASSERT_DOUBLE_EQ(shownScale(*form), expectedScale()) << "the window is not shown at the scale asked for";
    }

    // Where a designed length lands on the screen, give or take the pixel
    // that rounding may take.
    static void expectScaled(int shown, int designed, double scale, const char* what) {
        EXPECT_LE(std::abs(shown - designed * scale), 1.0) << what << ": " << shown << " for " << designed;
    }

    std::unique_ptr<toolkit::TApplication> application;
    TForm1* form = nullptr;
};

}  // namespace

TEST_F(ScaledWindow, EveryControlKeepsItsDesignedPlaceInProportion) {
    const double scale = shownScale(*form);
    const toolkit::Size client = shownClientSize(*form);
    // The outer 631 x 558 less the frame the window was designed with.
    expectScaled(client.width, 623, scale, "client width");
    expectScaled(client.height, 531, scale, "client height");
    for (const auto& control : form->controls()) {
        SCOPED_TRACE(control->name());
        // Labels fitted to their text at this scale: their designed size
        // is what they took.
        const toolkit::Bounds& designed = control->bounds();
        const toolkit::Bounds shown = shownPlace(*form, control->name());
        expectScaled(shown.left, designed.left, scale, "left");
        expectScaled(shown.top, designed.top, scale, "top");
        expectScaled(shown.width, designed.width, scale, "width");
        expectScaled(shown.height, designed.height, scale, "height");
    }
    // The designed places themselves, as the description gives them.
    const toolkit::Bounds memo = shownPlace(*form, "Memo1");
    expectScaled(memo.left, 16, scale, "Memo1 left");
    expectScaled(memo.top, 160, scale, "Memo1 top");
    expectScaled(memo.width, 593, scale, "Memo1 width");
    expectScaled(shownPlace(*form, "Button2").left, 504, scale, "Button2 left");
    expectScaled(shownPlace(*form, "Label7").top, 512, scale, "Label7 top");
}

// At the designed scale the window is what its description makes it, in the
// faces that the system has; scaled, no text may lose room to rounding.
TEST_F(ScaledWindow, EveryTextFitsItsControlWhenScaled) {
    if (expectedScale() == 1.0) GTEST_SKIP() << "the designed scale";
    for (const char* control :
         {"Label1", "Label2", "Label3", "Label4", "Label5", "Label7", "Label8", "Button1", "Button2", "FL"}) {
        SCOPED_TRACE(control);
        const TextRoom room = shownTextRoom(*form, control);
        EXPECT_GT(room.needed, 0);
        EXPECT_LE(room.needed, room.given);
    }
}
