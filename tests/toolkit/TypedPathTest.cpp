// What the text of a path box names while it is typed, and the bytes that a
// box keeps through the user's edits.

#include <gtest/gtest.h>

#include <set>

#include "platform/toolkit/EditedBytes.h"
#include "platform/toolkit/TypedPath.h"

using toolkit::PathStyle;

TEST(TypedPath, SplitsAtTheLastSeparatorOfTheSystem) {
    struct Case {
        const char* text;
        PathStyle style;
        std::optional<toolkit::TypedPath> typed;
    };
    // The folder keeps its separator, so folder and name joined give the typed text again, and a
    // text that ends in a separator has an empty name. In "C:\a/b" the slash is last, so it makes
    // the split and is the separator returned.
    const Case cases[] = {
        {"/home/u/Док", PathStyle::Posix, toolkit::TypedPath{"/home/u/", "Док", '/'}},
        {"/", PathStyle::Posix, toolkit::TypedPath{"/", "", '/'}},
        {"a\\b", PathStyle::Posix, std::nullopt},  // a backslash is part of a name there
        {"C:\\Users\\u", PathStyle::Windows, toolkit::TypedPath{"C:\\Users\\", "u", '\\'}},
        {"C:/Users/", PathStyle::Windows, toolkit::TypedPath{"C:/Users/", "", '/'}},
        {"C:\\a/b", PathStyle::Windows, toolkit::TypedPath{"C:\\a/", "b", '/'}},
        {"C:", PathStyle::Windows, std::nullopt},
        {"", PathStyle::Windows, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto typed = toolkit::splitTypedPath(c.text, c.style);
        // Either both have a value or neither does; past this check and the next line, both can be
        // read.
        ASSERT_EQ(typed.has_value(), c.typed.has_value());
        if (!typed) continue;
        EXPECT_EQ(typed->folder, c.typed->folder);
        EXPECT_EQ(typed->name, c.typed->name);
        EXPECT_EQ(typed->separator, c.typed->separator);
    }
}

TEST(TypedPath, TheOpenDialogOpensAtTheFolderOfThePathWhereItIsThere) {
    const std::set<std::string> folders = {"/home/u/", "/home/u", "C:\\"};
    // Stands in for the file system: a path is a folder exactly when it is in the set, to the
    // letter.
    const auto isFolder = [&](const std::string& path) { return folders.count(path) > 0; };
    // "/home/u/a.txt" is no folder itself, so the part up to its last separator is used. "C:\"
    // holds no separator in the Posix style used here, and is found because the whole text is a
    // folder.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/home/u/a.txt", "/home/u/"},
        {"/home/u", "/home/u"},  // a folder, named without the separator
        {"/home/u/", "/home/u/"},
        {"/home/missing/a.txt", std::nullopt},
        {"C:\\", "C:\\"},
        {"a.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, folder] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(toolkit::folderToBrowse(text, PathStyle::Posix, isFolder), folder);
    }
}

TEST(EditedBytes, WhatTheEditLeavesAloneKeepsItsBytes) {
    struct Case {
        const char* name;
        // In order: the bytes given to the box, the text it showed for them, that text after the
        // user's edit, and the bytes expected back.
        std::string set, shownAs, shown, bytes;
    };
    // Characters that the edit left alone go back to their old bytes, and new ones go in as UTF-8.
    // In "Пр" changed to "Пи" the first byte, cf, stays and "и" comes in as d0 b8. Where the text
    // first shown is not what the panes would show for the bytes, nothing can be matched and the
    // edited text is taken as it is. Strings with a zero byte are given their length, or they
    // would end there.
    const Case cases[] = {
        {"unedited", "/tmp/\xcf\xf0/", "/tmp/Пр/", "/tmp/Пр/", "/tmp/\xcf\xf0/"},
        {"typed on at the end", "/tmp/\xcf\xf0/", "/tmp/Пр/", "/tmp/Пр/ab", "/tmp/\xcf\xf0/ab"},
        {"typed at the front", "\xcf\xf0.txt", "Пр.txt", "/x/Пр.txt", "/x/\xcf\xf0.txt"},
        {"a character deleted", "/tmp/\xcf\xf0/a", "/tmp/Пр/a", "/tmp/Пр/", "/tmp/\xcf\xf0/"},
        {"one shown character replaced", "\xcf\xf0", "Пр", "Пи", "\xcf\xd0\xb8"},
        {"everything typed over", "\xcf\xf0", "Пр", "ab", "ab"},
        {"UTF-8 as it is", "/tmp/Пр/", "/tmp/Пр/", "/tmp/Пр/Ё", "/tmp/Пр/Ё"},
        {"a zero byte shown as its symbol", std::string("a\0b", 3), "a\u2400b", "a\u2400bc", std::string("a\0bc", 4)},
        {"shown otherwise than the panes show bytes", "\xe2\x82", "\uFFFD", "\uFFFDx", "\uFFFDx"},
        {"nothing set", "", "", "typed", "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolkit::editedBytes(c.set, c.shownAs, c.shown), c.bytes);
    }
}
