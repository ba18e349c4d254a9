/*
 * Checks that errorBoxText adds a period after a final letter, digit or "/", and leaves other
 * endings as they are.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/ErrorBoxText.h"

TEST(ErrorBoxText, PeriodFollowsALetterOrADigitOnly) {
    // The empty message has no last character to look at and must stay empty, without a lone
    // period.
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},
        {"I/O error 1117", "I/O error 1117."},
        {"Нет файла", "Нет файла."},  // a Cyrillic letter: its last byte is above "."
        {"Already ends.", "Already ends."},
        {"Stop!", "Stop!"},
        {"a dash -", "a dash -"},
        {"a blank ", "a blank "},
        {"(in brackets)", "(in brackets)"},
        {"a comma,", "a comma,"},
        {"a/path/", "a/path/."},  // "/" comes right after "." among the bytes
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(toolkit::errorBoxText(message), shown);
    }
}
