// How the panes show a line's bytes.

#include <gtest/gtest.h>

#include "platform/toolkit/text/DisplayText.h"

using toolkit::displayText;

TEST(DisplayText, ValidUtf8IsShownAsUtf8AndAnythingElseAsWindows1251) {
    using namespace std::string_literals;
    const std::pair<std::string, std::u16string> cases[] = {
        {"plain ASCII\t", u"plain ASCII\t"},
        {"Путь", u"Путь"},
        {"\xcf\xf3\xf2\xfc", u"Путь"},                       // the same word in Windows-1251
        {"\xa8\xb8\xb9\x88\x98", u"Ёё№€\uFFFD"},             // the table's odd corners
        {"\xe2\x82\xac \xf0\x9f\x98\x80", u"€ \U0001F600"},  // three and four bytes
        {"\xc0\xaf", u"\u0410\u0407"},                       // an overlong "/" is no UTF-8
        {"\xed\xa0\x80", u"\u043d\u00a0\u0402"},             // nor is a surrogate
        {"\xe2\x82", u"\u0432\u201a"},                       // nor a cut sequence
        {"a\0b\nc"s, u"a\u2400b\u240Ac"},                    // visible zero byte and line feed
        {"\x98\n"s, u"\uFFFD\u240A"},
        {"", u""},
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(displayText(bytes), shown);
    }
}

TEST(DisplayText, TypedTextGoesBackToUtf8) {
    EXPECT_EQ(toolkit::toUtf8(u"Ровнемер € \U0001F600"), "Ровнемер € \xf0\x9f\x98\x80");
    EXPECT_EQ(toolkit::toUtf8(u"\xD800x"), "\xef\xbf\xbdx") << "a lone surrogate";
    EXPECT_EQ(displayText(toolkit::toUtf8(u"Ёжик")), u"Ёжик");
}
