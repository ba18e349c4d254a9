/*
 * Holds pairs of small files with what comparing them must print, and puts that expected output
 * together. The table is built at the first call and then lent by reference to every caller; told
 * and same write the closing report of its cases, and expectedOutput joins a case's records and
 * report into one text.
 */
#include "ReportCases.h"

namespace {

using namespace std::string_literals;  // "..."s: bytes that hold zero bytes

// For example told("2,3,", 2, 3) gives the list "2,3,", then 2 differences and 3 lines. The list
// has a comma after its last number too, and the count is of the first file's lines.
std::vector<std::string> told(const char* list, int differences, int lines) {
    return {list, "Обнаружено всего " + std::to_string(differences) + " расхождений.",
            "Обработано всего строк: " + std::to_string(lines)};
}

std::vector<std::string> same(int lines) { return told("НЕТ расхождений.", 0, lines); }

}  // namespace

// A record is the pair's number, the side, the length in bytes and the bytes: "2 > 4 abc " counts
// the trailing blank. Texts with a zero byte need the s suffix, or they would end at that byte.
// "\x1a" stands apart from "b" because b is a hex digit and would join the escape.
const std::vector<ReportCase>& reportCases() {
    // clang-format off
    static const std::vector<ReportCase> cases = {
        {"identical files of five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", "1\r\n2\r\n3\r\n4\r\n5\r\n", {}, same(5), 0},
        {"both files empty: one pair of empty lines", "", "", {}, same(1), 0},
        {"empty first file against a line", "", "abc\r\n", {"1 < 0 ", "1 > 3 abc"}, told("1,", 1, 1), 1},
        {"second file's extra lines are never read", "a\r\nb\r\nc\r\n", "a\r\nx\r\nc\r\nd\r\n",
         {"2 < 1 b", "2 > 1 x"}, told("2,", 1, 3), 1},
        {"shorter second file compares with empty lines", "a\r\nb\r\nc\r\n", "a\r\n",
         {"2 < 1 b", "2 > 0 ", "3 < 1 c", "3 > 0 "}, told("2,3,", 2, 3), 1},
        {"a missing final line end is no difference", "a\r\nb", "a\r\nb\r\n", {}, same(2), 0},
        {"case, a trailing blank and a tab all differ", "Abc\r\nabc\r\na\tb\r\n", "abc\r\nabc \r\na    b\r\n",
         {"1 < 3 Abc", "1 > 3 abc", "2 < 3 abc", "2 > 4 abc ", "3 < 3 a\tb", "3 > 6 a    b"}, told("1,2,3,", 3, 3), 1},
        {"a carriage return alone ends a line as with a line feed", "a\rb\r", "a\r\nb\r\n", {}, same(2), 0},
        {"a line feed alone is a byte of the line", "a\nb\r\nz\r\n", "a\nc\r\nz\r\n",
         {"1 < 3 a\nb", "1 > 3 a\nc"}, told("1,", 1, 2), 1},
        {"byte 26 ends the input", "a\r\n\x1a" "b\r\n", "a\r\n", {}, same(1), 0},
        {"zero bytes are bytes", "a\0b\r\n"s, "a\0c\r\n"s, {"1 < 3 a\0b"s, "1 > 3 a\0c"s}, told("1,", 1, 1), 1},
        {"bytes of no character set", "\xc0\xe1\r\n", "\xc0\xe1\0\r\n"s, {"1 < 2 \xc0\xe1", "1 > 3 \xc0\xe1\0"s},
         told("1,", 1, 1), 1},
        {"numbers of several digits", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n",
         "1\r\n2\r\nC\r\n4\r\n5\r\n6\r\nG\r\n8\r\n9\r\n10\r\n11\r\nL\r\n",
         {"3 < 1 3", "3 > 1 C", "7 < 1 7", "7 > 1 G", "12 < 2 12", "12 > 1 L"}, told("3,7,12,", 3, 12), 1},
    };
    // clang-format on
    return cases;
}

// The records come before the report, and the last line gets its line end too. A case without
// records gives the same text with and without withLines.
std::string expectedOutput(const ReportCase& c, bool withLines, std::string_view lineEnd) {
    std::string output;
    if (withLines)
        for (const std::string& record : c.pairRecords) output += record + std::string(lineEnd);
    for (const std::string& line : c.report) output += line + std::string(lineEnd);
    return output;
}
