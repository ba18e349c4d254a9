/*
 * Checks how the text of a path box becomes the path to open, as a table of texts and results run
 * through pathToOpen, with neither a window nor a disk. Each case names one of two sets of rules:
 * the POSIX set asks a fixed list of names whether a path is there, the Windows set has no such
 * question to ask. The cases cover quotes, file URIs and line ends or blanks after the path, alone
 * and together, and the texts that must come back unchanged.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/PathInBox.h"

namespace {

// Plays the disk for the POSIX cases. Both q and "q" with its quotes are there, so that case shows
// that a text which names something as it stands wins over what its quotes hold.
const std::set<std::string> kThere = {"/home/u/a.txt", "/tmp/Файл 1.txt",      "\"q\"", "q",
                                      "plain",         "/tmp/ends in a blank "};

const PathRules kPosix{toolkit::PathStyle::Posix, false,
                       [](const std::string& path) { return kThere.count(path) > 0; }};
// With nothing to ask, quotes come off whether or not the file exists: "C:\missing.txt" loses them
// here, while a missing POSIX path keeps them.
const PathRules kWindows{toolkit::PathStyle::Windows, true, nullptr};

}  // namespace

TEST(PathInBox, QuotedPathsFileUrisAndPathsWithALineEndAfterThemGiveThePathTheyHold) {
    struct Case {
        const char* name;
        const PathRules& rules;
        std::string text;
        std::string opened;
    };
    // Steps combine: a quoted path with a line end after it loses the line end and then the
    // quotes, and %20 in a URI becomes the blank of "Файл 1.txt". Where no reading gives an
    // existing POSIX path, the text returns whole, its line end included.
    const Case cases[] = {
        {"a plain path", kPosix, "/home/u/a.txt", "/home/u/a.txt"},
        {"a quoted path", kPosix, "\"/home/u/a.txt\"", "/home/u/a.txt"},
        {"quoted, and nothing there", kPosix, "\"/home/u/missing.txt\"", "\"/home/u/missing.txt\""},
        {"quoted, and the quotes are the name", kPosix, "\"q\"", "\"q\""},
        {"a quote inside", kPosix, "\"a\"b\"", "\"a\"b\""},
        {"only quotes", kPosix, "\"\"", "\"\""},
        {"one quote", kPosix, "\"", "\""},
        {"a blank before the quotes", kPosix, " \"/home/u/a.txt\"", " \"/home/u/a.txt\""},
        {"a file URI", kPosix, "file:///tmp/%D0%A4%D0%B0%D0%B9%D0%BB%201.txt", "/tmp/Файл 1.txt"},
        {"a file URI, and nothing there", kPosix, "file:///tmp/missing.txt", "file:///tmp/missing.txt"},
        {"a URI of another host", kPosix, "file://server/home/u/a.txt", "file://server/home/u/a.txt"},
        {"a line feed after the path", kPosix, "/home/u/a.txt\n", "/home/u/a.txt"},
        {"a line end and blanks after the path", kPosix, "/home/u/a.txt \r\n", "/home/u/a.txt"},
        {"a blank after the path", kPosix, "/home/u/a.txt ", "/home/u/a.txt"},
        {"a line end after the quotes", kPosix, "\"/tmp/Файл 1.txt\"\r\n", "/tmp/Файл 1.txt"},
        {"a line end after a file URI", kPosix, "file:///tmp/%D0%A4%D0%B0%D0%B9%D0%BB%201.txt\n", "/tmp/Файл 1.txt"},
        {"a line end, and nothing there without it", kPosix, "/home/u/missing.txt\n", "/home/u/missing.txt\n"},
        {"a name that ends in a blank", kPosix, "/tmp/ends in a blank ", "/tmp/ends in a blank "},
        {"blanks alone", kPosix, "  ", "  "},
        {"Windows: a quoted path", kWindows, "\"C:\\Users\\u\\a.txt\"", "C:\\Users\\u\\a.txt"},
        {"Windows: quoted, whatever is there", kWindows, "\"C:\\missing.txt\"", "C:\\missing.txt"},
        {"Windows: a file URI", kWindows, "file:///C:/Users/u/%D0%90.txt", "C:\\Users\\u\\А.txt"},
        {"Windows: only quotes", kWindows, "\"\"", "\"\""},
        {"Windows: a plain path", kWindows, "C:\\a.txt", "C:\\a.txt"},
        {"Windows: a line end after the path", kWindows, "C:\\a.txt\r\n", "C:\\a.txt"},
        {"Windows: a line end after the quotes", kWindows, "\"C:\\a b.txt\"\n", "C:\\a b.txt"},
        {"Windows: a line end alone", kWindows, "\r\n", "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathToOpen(c.text, c.rules), c.opened);
    }
}
