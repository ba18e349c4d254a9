#pragma once
// Byte cases for the text line reader: the bytes of an input and the lines
// that reading it the way a comparison run does gives (read a line, then ask
// for the end, until the end is there). Shared by the tests over real files
// and those over scripted reads.

#include <string>
#include <vector>

#include "comparison/TextLineReader.h"

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

inline std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

inline const std::vector<ReaderCase>& readerCases() {
    using namespace std::string_literals;
    const std::string x126 = repeated('x', 126), x127 = repeated('x', 127), x128 = repeated('x', 128);
    // clang-format off
    static const std::vector<ReaderCase> cases = {
        {"lines ended by CR LF", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
        {"last line without a line end", "one\r\ntwo", {"one", "two"}},
        {"last line ended by CR alone", "one\r\ntwo\r", {"one", "two"}},
        {"empty input", "", {""}},
        {"only CR LF", "\r\n", {""}},
        {"only byte 26", "\x1a", {""}},
        {"two line ends at the end", "abc\r\n\r\n", {"abc", ""}},
        {"CR LF then CR at the end", "abc\r\n\r", {"abc", ""}},
        {"line feeds alone are data", "a\nb\nc\n", {"a\nb\nc\n"}},
        {"CR CR has an empty line between", "a\r\rb", {"a", "", "b"}},
        {"CR LF LF: the second LF begins the next line", "a\r\n\nb", {"a", "\nb"}},
        {"LF CR: the LF ends its line", "a\n\rb", {"a\n", "b"}},
        {"26 in a line ends the input", "ab\x1a" "cd\r\nef", {"ab"}},
        {"CR LF then 26", "a\r\n\x1a", {"a"}},
        {"CR then 26", "a\r\x1a", {"a"}},
        {"26 before anything", "\x1a" "abc\r\n", {""}},
        {"zero and high bytes are kept", "a\0b\xff\x80\xc0\r\n\x7f\r\n"s, {"a\0b\xff\x80\xc0"s, "\x7f"}},
        {"line of 255 bytes", repeated('a', 255) + "\r\nz", {repeated('a', 255), "z"}},
        {"line of 256 bytes", repeated('b', 256) + "\r\nz", {repeated('b', 256), "z"}},
        {"line of 300 bytes", repeated('c', 300) + "\r\n", {repeated('c', 300)}},
        {"line of 510 bytes", repeated('d', 510) + "\r\n", {repeated('d', 510)}},
        {"line over many blocks", repeated('e', 5000) + "\r\n" + repeated('f', 1000), {repeated('e', 5000), repeated('f', 1000)}},
        {"26 many blocks into a line", repeated('g', 700) + "\x1a" + repeated('h', 500) + "\r\n", {repeated('g', 700)}},
        {"CR ends one block, LF begins the next", x127 + "\r\nnext", {x127, "next"}},
        {"CR LF end one block exactly", x126 + "\r\nnext", {x126, "next"}},
        {"CR ends a block, the next begins with text", x127 + "\rnext", {x127, "next"}},
        {"CR ends a block, the next begins with CR", x127 + "\r\rnext", {x127, "", "next"}},
        {"26 begins the second block", x126 + "\r\n\x1a" "more\r\n", {x126}},
        {"line of exactly one block", x128 + "\r\n", {x128}},
        {"input of exactly one block without line end", x128, {x128}},
        {"CR alone ends the input at a block's end", x127 + "\r", {x127}},
    };
    // clang-format on
    return cases;
}

// Reads every line the way a comparison run does; raises on a failure.
std::vector<std::string> readAllLines(comparison::TextLineReader& reader);

// The code that the check raises for what is pending, 0 when nothing is.
int raisedCode();
