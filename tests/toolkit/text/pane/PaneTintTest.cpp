// The colour marked text stands on, made from a theme's colours: it shows
// against the pane's background and the text on it reads, in ordinary
// themes and in those of high contrast. (A disabled pane's greyed text is
// held to no contrast.)

#include <gtest/gtest.h>

#include "platform/toolkit/text/pane/Tint.h"

using toolkit::pane::contrast;
using toolkit::pane::markTint;
using toolkit::pane::Rgb;

TEST(PaneTint, ShowsAgainstTheBackgroundAndKeepsTheTextReadableInEveryTheme) {
    const struct {
        const char* name;
        Rgb base, highlight, text;
    } themes[] = {
        {"a light theme", {255, 255, 255}, {0, 120, 215}, {0, 0, 0}},
        {"a dark one", {30, 30, 30}, {61, 174, 233}, {230, 230, 230}},
        {"high contrast, black", {0, 0, 0}, {26, 235, 255}, {255, 255, 255}},
        {"high contrast, white", {255, 255, 255}, {55, 0, 110}, {0, 0, 0}},
        {"high contrast, with a highlight as dark as the background", {0, 0, 0}, {0, 0, 128}, {255, 255, 0}},
        {"a highlight like the background", {240, 240, 240}, {235, 235, 235}, {0, 0, 0}},
    };
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        const Rgb tint = markTint(theme.base, theme.highlight, theme.text);
        EXPECT_GE(contrast(tint, theme.base), 1.15) << "it shows";
        EXPECT_GE(contrast(tint, theme.text), std::min(4.5, contrast(theme.base, theme.text)) - 1e-9)
            << "the text on it reads as well as the guidelines ask, or as on the background";
        EXPECT_NE(tint, theme.highlight) << "not taken for the selection";
    }
    EXPECT_DOUBLE_EQ(contrast({0, 0, 0}, {255, 255, 255}), 21.0);
}
