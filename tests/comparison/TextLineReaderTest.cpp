// The text line reader over real files, through the system's file services.
// The same cases run in the Linux build and, under Wine, in the Windows one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "ReaderCases.h"
#include "ReaderModel.h"
#include "comparison/IoCheck.h"
#include "comparison/TextLineReader.h"
#include "platform/errors/Exception.h"
#include "support/SystemIo.h"
#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>  // after the file services' header, whose names its macros share
#endif

using comparison::checkIO;
using comparison::Line;
using comparison::TextLineReader;

namespace {

// Takes the pending code and gives its message, or an empty string when nothing was pending. The
// check clears the code, so a second call in a row gives the empty string.
std::string raisedMessage() {
    try {
        checkIO();
    } catch (const EInOutError& error) {
        return error.message();
    }
    return {};
}

std::vector<std::string> readFile(const std::string& path) {
    TextLineReader reader;
    reader.assign(path);
    reader.open();
    // An exception from either check fails the calling test, so a refused open cannot pass for a
    // file without lines.
    checkIO();
    auto lines = readAllLines(reader);
    reader.close();
    checkIO();
    return lines;
}

// Every test starts with nothing pending on its thread.
class TextLineReaderTest : public ::testing::Test {
protected:
    void SetUp() override { comparison::setPendingIOResult(0); }
};

}  // namespace

TEST_F(TextLineReaderTest, ReadsEveryByteCaseFromAFile) {
    TempDir folder;
    for (const auto& readerCase : readerCases()) {
        SCOPED_TRACE(readerCase.name);
        // Each case writes the same file name again, which works on Windows because readFile has
        // closed the file by then.
        EXPECT_EQ(readFile(folder.write("input.txt", readerCase.bytes)), readerCase.lines);
    }
}

TEST_F(TextLineReaderTest, AfterTheEndEveryReadGivesAnEmptyLineWithoutFailure) {
    TempDir folder;
    // The last text is split in two because a hex escape takes in every hex digit that follows:
    // unsplit, the "be" of "behind" would become part of it. The three texts end without a line
    // end, with one, and at a 26 with bytes behind it.
    for (const char* bytes : {"last", "last\r\n",
                              "last\x1a"
                              "behind\r\n"}) {
        SCOPED_TRACE(bytes);
        TextLineReader reader;
        reader.assign(folder.write("input.txt", bytes));
        reader.open();
        Line line;
        reader.readLine(line);
        EXPECT_EQ(line, "last");
        // End tests and reads take turns, so neither can disturb the end that the other has found.
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(reader.eof());
            reader.readLine(line);
            EXPECT_EQ(line, "");
        }
        // Reading past the end is not an error here: code 100, "Read beyond end of file", does not
        // come up.
        EXPECT_EQ(raisedCode(), 0);
        reader.close();
    }
}

TEST_F(TextLineReaderTest, EndOfFileTestConsumesNothing) {
    TempDir folder;
    TextLineReader reader;
    // The second line is empty, so the input is at its end only after two reads.
    reader.assign(folder.write("input.txt", "ab\r\n\r\n"));
    reader.open();
    EXPECT_FALSE(reader.eof());
    EXPECT_FALSE(reader.eof());
    Line line;
    reader.readLine(line);
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(reader.eof());  // only a line end is left: it is not looked past
    reader.readLine(line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(reader.eof());
    reader.close();
    EXPECT_EQ(raisedCode(), 0);
}

TEST_F(TextLineReaderTest, RefusedOpensGiveTheSystemsCodeAndMessage) {
    TempDir folder;
    const std::string file = folder.write("file.txt", "x");
    const std::string sep(1, std::filesystem::path::preferred_separator);
    struct Case {
        const char* name;
        std::string path;
        int code;
        const char* message;
    };
    // A missing last name gives 2. A missing folder before it, or a file standing in a folder's
    // place, gives 3, and opening a folder itself gives 5. The codes and messages are the same on
    // both systems.
    const Case cases[] = {
        {"missing file", folder.path("missing.txt"), 2, "File not found"},
        {"missing folder on the path", folder.path("missing") + sep + "file.txt", 3, "Invalid filename"},
        {"a file used as a folder", file + sep + "inner.txt", 3, "Invalid filename"},
        {"a folder", folder.makeFolder("folder"), 5, "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineReader reader;
        reader.assign(c.path);
        reader.open();
        EXPECT_FALSE(reader.isOpen());
        try {
            checkIO();
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.message(), c.message);
        }
        Line line;
        reader.readLine(line);  // a refused open leaves the reader closed
        // The check above cleared the code of the refused open, so this 104 comes from the read.
        EXPECT_EQ(raisedCode(), 104);
    }
}

TEST_F(TextLineReaderTest, OperationsOutOfOrderSetTheReadersOwnCodes) {
    TempDir folder;
    const std::string file = folder.write("file.txt", "x\r\n");
    Line line;
    // The steps run on a new reader and the code they leave is checked afterwards. Opening without
    // a path gives 102, closing what is not open gives 103, and reading or testing for the end of
    // what is not open gives 104. The end test also answers true then, so that a loop running
    // until the end stops.
    struct Case {
        const char* name;
        std::function<void(TextLineReader&)> steps;
        int code;
    };
    // clang-format off
    const Case cases[] = {
        {"open before assign", [](TextLineReader& r) { r.open(); }, 102},
        {"close before assign", [](TextLineReader& r) { r.close(); }, 103},
        {"read before assign", [&](TextLineReader& r) { r.readLine(line); }, 104},
        {"end test before assign", [](TextLineReader& r) { EXPECT_TRUE(r.eof()); }, 104},
        {"close after assign", [&](TextLineReader& r) { r.assign(file); r.close(); }, 103},
        {"read after assign", [&](TextLineReader& r) { r.assign(file); r.readLine(line); }, 104},
        {"second close", [&](TextLineReader& r) {
             // The check in the middle shows that the first close succeeded, so the 103 can only
             // come from the second.
             r.assign(file); r.open(); r.close(); EXPECT_EQ(raisedCode(), 0); r.close(); }, 103},
        {"read after close", [&](TextLineReader& r) {
             r.assign(file); r.open(); r.close(); r.readLine(line); }, 104},
        {"end test after close", [&](TextLineReader& r) {
             r.assign(file); r.open(); r.close(); EXPECT_TRUE(r.eof()); }, 104},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineReader reader;
        c.steps(reader);
        EXPECT_EQ(raisedMessage(), "I/O error " + std::to_string(c.code));
        EXPECT_EQ(raisedCode(), 0) << "the check clears what it raised";
    }
}

TEST_F(TextLineReaderTest, CheckTurnsEveryCodeIntoItsMessage) {
    // Codes without a text of their own, among them the reader's 102 to 104 and even a negative
    // one, fall back to "I/O error" and the number.
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
        {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {102, "I/O error 102"},           {103, "I/O error 103"},
        {104, "I/O error 104"},         {1117, "I/O error 1117"},         {-5, "I/O error -5"},
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        comparison::setPendingIOResult(code);
        try {
            checkIO();
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), code);
            EXPECT_STREQ(error.what(), message);
        }
        // The first check cleared the code before it raised, so the second has nothing to report.
        EXPECT_NO_THROW(checkIO());
    }
}

namespace {

// A path in `root` (whose name is ASCII) as long as `length` in the
// system's count (characters; UTF-16 units on Windows), of folders and a
// file whose names repeat `characters` (each a character of one unit),
// which it makes, with the line "whole".
std::string makePathOfLength(const std::filesystem::path& root, std::size_t length,
                             const std::vector<std::string>& characters) {
    std::string path = root.string();
    // The root is counted in bytes, which is right only while its name is ASCII. It must also be
    // at least two shorter than `length`, or the unsigned differences below would wrap around or
    // leave no room for a name.
    std::size_t count = path.size(), next = 0;
    // Adds a separator and `size` characters. The count grows by one for each character however
    // many bytes it has: "ж" adds two bytes to the path and one to the count. `next` runs on from
    // name to name, so the characters keep their order across them.
    const auto name = [&](std::size_t size) {
        path += static_cast<char>(std::filesystem::path::preferred_separator);
        for (std::size_t at = 0; at < size; ++at) path += characters[next++ % characters.size()];
        count += 1 + size;
    };
    // A folder takes 101 with its separator, so more than 102 must be left for the file to get a
    // separator and at least one character. For a root of 30 and a length of 259, 229 are left,
    // then 128, then 27, and the file's name gets 26.
    while (length - count > 102) {
        name(100);  // no name over 255 bytes
        std::filesystem::create_directory(std::filesystem::u8path(path));
    }
    name(length - count - 1);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a reader opens it.
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << "whole\r\n";
    return path;
}

}  // namespace

// The longest path that opens has 259 characters, however many bytes they
// take (UTF-16 units on Windows, one for each of these characters); a
// longer one is refused as a path that is not there, and never cut.
TEST_F(TextLineReaderTest, PathsOfUpTo259CharactersOpenLongerOnesAreInvalid) {
    struct Case {
        const char* name;
        std::vector<std::string> characters;
    };
    // Latin takes one byte for each character and Cyrillic two, so a Cyrillic path within the
    // limit has far more than 259 bytes. A limit counted in bytes would refuse it.
    std::vector<Case> cases = {
        {"Latin", {"p"}},
        {"Cyrillic", {"ж", "Щ", "ё"}},
        {"mixed", {"a", "я", " ", "Ф", "-"}},
    };
#ifndef _WIN32
    // Not UTF-8 (the Windows-1251 bytes of "Жук"): counted in bytes.
    cases.push_back({"not UTF-8", {"\xC6", "\xF3", "\xEA"}});
#endif
    for (const Case& c : cases) {
        for (const std::size_t length : {std::size_t{258}, std::size_t{259}, std::size_t{260}}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << length);
            TempDir folder;
            // Keeps the lengths in makePathOfLength from wrapping, and leaves at least 109
            // characters to fill with the case's own: one folder and the file.
            ASSERT_LT(folder.root().string().size(), 150u);
            const std::string path = makePathOfLength(folder.root(), length, c.characters);
            TextLineReader reader;
            reader.assign(path);
            // Assigning accepts a path of any length; the limit is applied when the reader opens.
            EXPECT_EQ(reader.path(), path) << "kept as given";
            // Counted right before the open, so that a handle opened and then forgotten by a
            // refusal would show.
            const std::size_t handles = openHandleCount();
            reader.open();
            if (length <= TextLineReader::kMaxPathLength) {
                EXPECT_EQ(raisedCode(), 0);
                EXPECT_EQ(readAllLines(reader), std::vector<std::string>{"whole"});
                reader.close();
            } else {
                EXPECT_FALSE(reader.isOpen());
                EXPECT_EQ(raisedMessage(), "Invalid filename");
                // The file of 260 characters does exist, so the refusal comes from the length and
                // not from a missing file.
                EXPECT_EQ(openHandleCount(), handles) << "nothing opened";
            }
        }
    }
}

TEST_F(TextLineReaderTest, PathsLongerThan259BytesOrWithAZeroByteAreInvalid) {
    using namespace std::string_literals;
    TempDir folder;
    std::string path = folder.path("");
    // From here on the path has no room for even one more byte.
    path.resize(TextLineReader::kMaxPathLength, 'p');  // the name fills the path to 259 bytes
    { std::ofstream(path, std::ios::binary) << "whole\r\n"; }
    struct Case {
        const char* name;
        std::string path;
    };
    // The first path has 259 + 41 bytes, and cutting it at the limit would open the file made
    // above. System calls that take a C string stop at a zero byte, so the third path would open
    // that file too, and the last would look like the empty path that stands for the standard
    // input. The `s` literals keep the zero bytes that plain ones would lose.
    const Case cases[] = {
        {"300 bytes whose first 259 name a file", path + std::string(41, 'q')},
        {"a zero byte after a file's path", path.substr(0, 200) + "\0rest"s},
        {"a zero byte right after the file's whole path", path + "\0"s},
        {"a zero byte alone", "\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineReader reader;
        reader.assign(c.path);
        EXPECT_EQ(reader.path(), c.path) << "kept as given";
        const std::size_t handles = openHandleCount();
        reader.open();
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(raisedMessage(), "Invalid filename");
        EXPECT_EQ(openHandleCount(), handles) << "nothing opened";
    }
}

TEST_F(TextLineReaderTest, TwoReadersReadTheSameFile) {
    TempDir folder;
    const std::string file = folder.write("shared.txt", "one\r\ntwo\r\n");
    TextLineReader first, second;
    first.assign(file);
    second.assign(file);
    first.open();
    // The first reader still holds the file here, so this open succeeds only if readers share it.
    second.open();
    EXPECT_EQ(raisedCode(), 0);
    EXPECT_EQ(readAllLines(first), (std::vector<std::string>{"one", "two"}));
    // The first reader is already at its end; the second has its own position and still gets both
    // lines.
    EXPECT_EQ(readAllLines(second), (std::vector<std::string>{"one", "two"}));
    first.close();
    second.close();
    EXPECT_EQ(raisedCode(), 0);
}

TEST_F(TextLineReaderTest, EmptyPathReadsTheStandardInputAndLeavesItOpen) {
    // The pipe has to be in place before the reader opens. Its second line has no line end, so the
    // end of the input must finish it.
    StandardInputPipe input("from the pipe\r\nsecond");
    TextLineReader reader;
    reader.assign("");
    reader.open();
    EXPECT_EQ(raisedCode(), 0);
    EXPECT_EQ(readAllLines(reader), (std::vector<std::string>{"from the pipe", "second"}));
    reader.close();
    EXPECT_EQ(raisedCode(), 0);
    // Closing a reader on the standard input succeeds but leaves it open, unlike a reader on a
    // file.
    EXPECT_TRUE(reader.isOpen());
    reader.close();  // still open on the standard input: no 103
    EXPECT_EQ(raisedCode(), 0);
}

TEST_F(TextLineReaderTest, BytesAddedAfterTheEndAreNotRead) {
    TempDir folder;
    const std::string file = folder.write("growing.txt", "a\r\n");
    TextLineReader reader;
    reader.assign(file);
    reader.open();
    EXPECT_EQ(readAllLines(reader), std::vector<std::string>{"a"});
    // The conversion tells whether the append worked. The temporary stream closes at the end of
    // the statement, so the new bytes are in the file before the reader is asked again.
    const bool added = static_cast<bool>(std::ofstream(file, std::ios::binary | std::ios::app) << "b\r\n");
    Line line;
    reader.readLine(line);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(reader.eof());
    // Nothing is pending after the reads, so the code checked below can only come from the close.
    EXPECT_EQ(raisedCode(), 0);
    reader.close();
#ifdef _WIN32
    // The append was refused, so the file did not change and the close has nothing to report.
    EXPECT_FALSE(added) << "the file is shared for reading only";
    EXPECT_EQ(raisedCode(), 0);
#else
    EXPECT_TRUE(added);
    // The reads themselves gave no sign of the change: the close is where it is reported, so a
    // caller has to check after closing too.
    EXPECT_EQ(raisedCode(), 32) << "the file was written while it was held";
#endif
}

TEST_F(TextLineReaderTest, OpeningAnOpenReaderStartsAgainFromTheFront) {
    TempDir folder;
    TextLineReader reader;
    reader.assign(folder.write("again.txt", "one\r\ntwo\r\n"));
    reader.open();
    Line line;
    // One line is taken first, so a reader that kept its place or its buffered bytes would give
    // "two" alone.
    reader.readLine(line);
    reader.open();
    EXPECT_EQ(raisedCode(), 0);
    EXPECT_EQ(readAllLines(reader), (std::vector<std::string>{"one", "two"}));
    reader.close();
    EXPECT_EQ(raisedCode(), 0);
}

// The kernel's pseudo-files (here sysfs's) have a size that is not their
// content: 4096 for a few bytes. They read to their end, as other programs
// read them, and nothing is taken for a change.
TEST_F(TextLineReaderTest, APseudoFileWhoseSizeIsNotItsContentReadsToItsEnd) {
#ifdef _WIN32
    // Wine shows the Linux root folder as drive Z:. Where there is no such file the content stays
    // empty and the test is skipped.
    const std::string path = "Z:\\sys\\devices\\system\\cpu\\online";
#else
    const std::string path = "/sys/devices/system/cpu/online";
#endif
    std::ifstream plain(path, std::ios::binary);
    // The parentheses around the first argument keep this from being read as the declaration of a
    // function.
    const std::string content((std::istreambuf_iterator<char>(plain)), std::istreambuf_iterator<char>());
    std::error_code noSize;
    // The form with an error code does not throw, so a missing file leads to the skip and not to a
    // failed test.
    const auto size = std::filesystem::file_size(path, noSize);
    if (content.empty() || noSize || size == content.size())
        GTEST_SKIP() << path << " is not here, or its size is its content";
    // The content depends on the machine, so the model works out the expected lines. These files
    // end their lines with a 10 alone, which is no line end by the rules: "0-7\n" is one line, its
    // 10 included.
    ModelReader model(content);
    std::vector<std::string> lines;
    do lines.push_back(model.readLine());
    while (!model.eof());
    // readFile also checks after the close, so taking the odd size for a change made while reading
    // would raise there.
    EXPECT_EQ(readFile(path), lines);
    EXPECT_EQ(raisedCode(), 0);
}

// Where the systems differ, each build shows its own behaviour.

#ifdef _WIN32
// A named pipe's server that sends its lines and then, as the system's
// documentation has it, flushes, disconnects and closes its end, or only
// closes it: either way the input ends after those lines, without a failure.
TEST_F(TextLineReaderTest, APipeWhoseServerDisconnectsEndsAfterItsLines) {
    for (const bool disconnects : {true, false}) {
        SCOPED_TRACE(disconnects ? "disconnecting" : "only closing");
        // The process number keeps test programs that run at the same time off each other's pipe.
        const std::string name = "\\\\.\\pipe\\rovnemer-test-" + std::to_string(::GetCurrentProcessId());
        // The pipe is made before the thread starts, so the reader below finds it whether or not
        // the server is waiting yet.
        const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                                 4096, 4096, 0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE);
        std::thread serving([&] {
            // The reader may connect before this call. The call then fails with
            // ERROR_PIPE_CONNECTED, which means that the client is there.
            if (!::ConnectNamedPipe(server, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
            // The 12 bytes are two lines of four letters, each with its 13 and 10.
            DWORD written = 0;
            ::WriteFile(server, "line\r\nmore\r\n", 12, &written, nullptr);
            // Disconnecting throws away what the client has not read, so the flush has to come
            // first.
            if (disconnects) {
                ::FlushFileBuffers(server);  // until the client has read it all
                ::DisconnectNamedPipe(server);
            }
            ::CloseHandle(server);
        });
        TextLineReader reader;
        reader.assign(name);
        reader.open();
        EXPECT_EQ(raisedCode(), 0);
        std::vector<std::string> lines;
        int failure = 0;
        // The error is kept for later because leaving now would destroy a thread not yet joined,
        // which ends the whole program.
        try {
            if (reader.isOpen()) lines = readAllLines(reader);
        } catch (const EInOutError& error) {
            failure = error.code();
        }
        // Closed before the join: if reading stopped early, the server's flush would wait for a
        // client that reads no more, and the join with it.
        reader.close();
        serving.join();
        EXPECT_EQ(failure, 0);
        EXPECT_EQ(lines, (std::vector<std::string>{"line", "more"}));
        EXPECT_EQ(raisedCode(), 0);
    }
}
#endif

TEST_F(TextLineReaderTest, TheInitialPathIsRefused) {
    TextLineReader reader;
    // On POSIX a backslash is an ordinary character in a name, so this is no folder there and the
    // code differs.
    reader.assign("C:\\");
    reader.open();
#ifdef _WIN32
    EXPECT_EQ(raisedCode(), 5) << "a folder";
#else
    EXPECT_EQ(raisedCode(), 2) << "a file named C:\\ in the current folder, which is not there";
#endif
}

TEST_F(TextLineReaderTest, AFileBeingReadCanBeWrittenByOthersOnlyWithoutShareModes) {
    TempDir folder;
    const std::string file = folder.write("shared.txt", "a\r\n");
    TextLineReader reader;
    reader.assign(file);
    reader.open();
    // Without an open reader, the append below would succeed on either system and show nothing.
    ASSERT_EQ(raisedCode(), 0);
    // Nothing is written and the stream closes at once. Append mode matters, as opening for plain
    // output would empty the file under the reader.
    const bool othersMayWrite = std::ofstream(file, std::ios::binary | std::ios::app).is_open();
#ifdef _WIN32
    EXPECT_FALSE(othersMayWrite) << "the file is shared for reading only";
#else
    EXPECT_TRUE(othersMayWrite) << "POSIX has no share modes";
#endif
    reader.close();
}
