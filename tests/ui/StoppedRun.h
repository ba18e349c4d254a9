#pragma once
// What a run that the user stopped leaves in the window, on every backend:
// the long-run tests stop a run after its second pair ("b" against "x"),
// while it waits for the first file.

#include <gtest/gtest.h>

#include "WindowTexts.h"
#include "ui/Unit1.h"

inline void expectWhatTheStoppedRunLeft(TForm1& form, const Lines& reportBefore, const std::string& first,
                                        const std::string& second) {
    EXPECT_EQ(form.Memo1.lines(), Lines{"b"}) << "the panes hold what the run found";
    EXPECT_EQ(form.Memo2.lines(), Lines{"x"});
    EXPECT_EQ(form.Label7.caption(), kPrompt) << "the status is what it was before";
    EXPECT_EQ(form.Memo3.lines(), reportBefore) << "no second run, no report";
    EXPECT_EQ(form.Edit1.text(), first) << "nothing typed meanwhile was taken";
    EXPECT_EQ(form.Edit2.text(), second);
    EXPECT_FALSE(form.FL.checked());
    for (const auto& control : form.controls()) EXPECT_TRUE(control->enabled()) << control->name();
    EXPECT_TRUE(form.Button1.focused()) << "the focus is back where it was";
}
