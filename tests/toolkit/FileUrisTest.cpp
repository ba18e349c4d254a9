/*
 * Checks how dropped or pasted file URIs become local paths, in two steps that are tested apart.
 * uriListEntries splits a list into its URIs without judging or decoding them, and
 * localPathOfFileUri then decodes one URI or gives nothing when it names no local file. The path
 * style is an argument, so both the POSIX and the Windows rules are checked on either system.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/FileUris.h"

using toolkit::localPathOfFileUri;
using toolkit::PathStyle;

TEST(FileUris, LocalFileUrisGiveTheirPathAsBytes) {
    struct Case {
        const char* name;
        std::string uri;
        PathStyle style;
        std::optional<std::string> path;  // nothing: not a local file
    };
    // In the Windows style the slash before a drive goes and the others turn round: "/C:/Users"
    // becomes "C:\Users". A share comes with an empty host, so that its path
    // "//server/share/a.txt" keeps both leading slashes; with the server in the host's place it is
    // refused.
    const Case cases[] = {
        {"no host", "file:///home/u/a.txt", PathStyle::Posix, "/home/u/a.txt"},
        {"localhost, in any case", "FILE://LocalHost/home/u/a.txt", PathStyle::Posix, "/home/u/a.txt"},
        {"escapes, Cyrillic and a blank", "file:///tmp/%D0%A4%D0%B0%D0%B9%D0%BB%201%25.txt", PathStyle::Posix,
         "/tmp/Файл 1%.txt"},
        {"a name that is no UTF-8", "file:///tmp/%FF%fe.txt", PathStyle::Posix, "/tmp/\xFF\xFE.txt"},
        {"unescaped bytes as they are", "file:///tmp/Файл 1.txt", PathStyle::Posix, "/tmp/Файл 1.txt"},
        {"another host", "file://server/home/u/a.txt", PathStyle::Posix, std::nullopt},
        {"another scheme", "https://example.org/a.txt", PathStyle::Posix, std::nullopt},
        {"no path", "file://localhost", PathStyle::Posix, std::nullopt},
        {"a query", "file:///tmp/a.txt?x=1", PathStyle::Posix, std::nullopt},
        {"a fragment", "file:///tmp/a.txt#top", PathStyle::Posix, std::nullopt},
        {"a cut escape", "file:///tmp/a%2", PathStyle::Posix, std::nullopt},
        {"a bad escape", "file:///tmp/a%zz", PathStyle::Posix, std::nullopt},
        {"an escaped zero byte", "file:///tmp/a.txt%00.bak", PathStyle::Posix, std::nullopt},
        {"a plain path", "/tmp/a.txt", PathStyle::Posix, std::nullopt},
        {"Windows: a drive", "file:///C:/Users/u/%D0%90.txt", PathStyle::Windows, "C:\\Users\\u\\А.txt"},
        {"Windows: localhost", "file://localhost/c:/a.txt", PathStyle::Windows, "c:\\a.txt"},
        {"Windows: a share", "file:////server/share/a.txt", PathStyle::Windows, "\\\\server\\share\\a.txt"},
        {"Windows: another host", "file://server/share/a.txt", PathStyle::Windows, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localPathOfFileUri(c.uri, c.style), c.path);
    }
}

TEST(FileUris, UriListHasOneUriALineWithoutCommentsOrBlankLines) {
    const std::vector<std::string_view> expected = {"file:///a", "file:///b%20c", "https://example.org/"};
    // Line ends may be CR LF or LF alone, and the last line needs none. "%20" stays escaped and
    // the https entry stays in the list.
    EXPECT_EQ(toolkit::uriListEntries("file:///a\r\n# a comment\r\n\r\nfile:///b%20c\nhttps://example.org/"), expected);
    EXPECT_TRUE(toolkit::uriListEntries("").empty());
    EXPECT_TRUE(toolkit::uriListEntries("\r\n#only a comment\r\n").empty());
}
