// Comparison runs over pairs of real files.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "ReaderModel.h"
#include "comparison/CompareFiles.h"
#include "comparison/IoCheck.h"
#include "platform/errors/Exception.h"
#include "platform/files/ReadAhead.h"
#include "support/RecordingPlaces.h"
#include "support/SystemIo.h"
#include "support/TempDir.h"

using comparison::compareFiles;
using comparison::TextLineReader;
using Lines = std::vector<std::string>;

namespace {

// Stands in both panes when nothing differs. The report uses another wording with a single full
// stop, so the two texts are not interchangeable.
const std::string kSame = "НЕТ расхождений!!!";

class CompareFilesTest : public ::testing::Test {
protected:
    // The pending I/O result lives outside the fixture, so it is cleared before each test; one
    // left by an earlier test could otherwise disturb the first run.
    void SetUp() override { comparison::setPendingIOResult(0); }

    void run(const std::string& firstPath, const std::string& secondPath) {
        // The same two readers serve each run of a test, so tests with several runs also show that
        // a reader can be used again, after a success as after a failure.
        compareFiles(firstReader, secondReader, firstPath, secondPath, results.places());
    }

    void runOnBytes(const std::string& first, const std::string& second) {
        run(folder.write("first.txt", first), folder.write("second.txt", second));
    }

    int failingRunCode(const std::string& firstPath, const std::string& secondPath) {
        // Gives the error's code, or 0 when the run succeeds. Only EInOutError is caught, so
        // another exception fails the test. failedPath keeps its old value after a success, so
        // read it only after a code other than 0.
        try {
            run(firstPath, secondPath);
        } catch (const EInOutError& error) {
            failedPath = error.path();
            return error.code();
        }
        return 0;
    }

    std::string failedPath;  // that the last failing run's error names

    TempDir folder;
    TextLineReader firstReader;
    TextLineReader secondReader;
    RecordingPlaces results;
};

std::string summary(int count) { return "Обнаружено всего " + std::to_string(count) + " расхождений."; }

}  // namespace

TEST_F(CompareFilesTest, FillsEveryResultPlace) {
    // The first file sets the number of pairs: at least one is read, and a second file that ends
    // early gives empty lines. For a, b, c against a alone the pairs are a/a, b/empty and c/empty,
    // hence the total 3 and the list "2,3,".
    struct Case {
        const char* name;
        std::string first, second;
        const char* lineTotal;
        Lines firstPane, secondPane;
        std::string differenceList;
        int differences;
    };
    // clang-format off
    const Case cases[] = {
        {"identical files of five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", "1\r\n2\r\n3\r\n4\r\n5\r\n",
         "5", {kSame}, {kSame}, "НЕТ расхождений.", 0},
        {"both files empty: one pair of empty lines", "", "", "1", {kSame}, {kSame}, "НЕТ расхождений.", 0},
        {"empty first file against a line", "", "abc\r\n", "1", {""}, {"abc"}, "1,", 1},
        {"second file's extra lines are never read", "a\r\nb\r\nc\r\n", "a\r\nx\r\nc\r\nd\r\n",
         "3", {"b"}, {"x"}, "2,", 1},
        {"shorter second file compares with empty lines", "a\r\nb\r\nc\r\n", "a\r\n",
         "3", {"b", "c"}, {"", ""}, "2,3,", 2},
        {"a missing final line end is no difference", "a\r\nb", "a\r\nb\r\n", "2", {kSame}, {kSame},
         "НЕТ расхождений.", 0},
        {"case, a trailing blank and a tab all differ", "Abc\r\nabc\r\na\tb\r\n", "abc\r\nabc \r\na    b\r\n",
         "3", {"Abc", "abc", "a\tb"}, {"abc", "abc ", "a    b"}, "1,2,3,", 3},
        {"numbers of several digits", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n",
         "1\r\n2\r\nC\r\n4\r\n5\r\n6\r\nG\r\n8\r\n9\r\n10\r\n11\r\nL\r\n", "12",
         {"3", "7", "12"}, {"C", "G", "L"}, "3,7,12,", 3},
        {"bytes are compared as they are", "\xc0\xe1\r\n", std::string("\xc0\xe1\0\r\n", 5),
         "1", {"\xc0\xe1"}, {std::string("\xc0\xe1\0", 3)}, "1,", 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs add to the report instead of replacing it, so without fresh places each case would
        // also see the lines of the cases before it.
        results = RecordingPlaces{};
        runOnBytes(c.first, c.second);
        EXPECT_EQ(results.firstFilePane.lines, c.firstPane);
        EXPECT_EQ(results.secondFilePane.lines, c.secondPane);
        EXPECT_EQ(results.linesProcessedLabel.text, c.lineTotal);
        EXPECT_EQ(results.statusLabel.text, "ВСЁ!!!");
        EXPECT_EQ(results.reportPane.lines, (Lines{c.differenceList, summary(c.differences)}));
        // Each pair with its number, as the list and the panes have them.
        std::string numbers;
        Lines firstLines, secondLines;
        for (const RecordedPair& pair : results.differingPairs.pairs) {
            numbers += std::to_string(pair.lineNumber) + ",";
            firstLines.push_back(pair.first);
            secondLines.push_back(pair.second);
        }
        // Without differences the panes and the report hold a message instead of lines and
        // numbers, while no pair is recorded. That is why the expected values here turn empty when
        // the count is 0.
        EXPECT_EQ(numbers, c.differences ? c.differenceList : "");
        EXPECT_EQ(firstLines, c.differences ? c.firstPane : Lines{});
        EXPECT_EQ(secondLines, c.differences ? c.secondPane : Lines{});
    }
}

TEST_F(CompareFilesTest, HandsTheDifferingLinesOverForThePanesToKeep) {
    const std::string longLine(100'000, 'L');
    // The second pair sets the long line against a short one, the third does it the other way
    // round. In the first pane a line follows the one handed over, and it must still come out
    // whole although the reader's storage for the line before has been given away.
    runOnBytes("same\r\n" + longLine + "\r\nx\r\n", "same\r\nshort\r\n" + longLine + "\r\n");
    EXPECT_EQ(results.firstFilePane.lines, (Lines{longLine, "x"})) << "each line whole, though the last was taken";
    EXPECT_EQ(results.secondFilePane.lines, (Lines{"short", longLine}));
    EXPECT_EQ(results.firstFilePane.taken, 1) << "the long line; a short one in the reader's buffer is appended";
    EXPECT_EQ(results.secondFilePane.taken, 2);
    EXPECT_EQ(results.reportPane.taken, 1) << "the list of differing lines is handed over, the summary appended";
}

TEST_F(CompareFilesTest, SamePathTwiceHasNoDifferences) {
    const std::string file = folder.write("same.txt", "one\r\ntwo\r\n");
    // Both readers hold the same file open at once, so this also shows that one does not shut the
    // other out.
    run(file, file);
    EXPECT_EQ(results.firstFilePane.lines, Lines{kSame});
    EXPECT_EQ(results.linesProcessedLabel.text, "2");
}

TEST_F(CompareFilesTest, SecondRunRefillsThePanesAndAddsToTheReport) {
    // The report starts with text that no run wrote: it has to survive both runs, while the panes
    // are emptied at the start of each.
    results.reportPane.lines = {"typed by the user"};
    runOnBytes("a\r\nb\r\n", "a\r\nc\r\n");
    runOnBytes("a\r\nb\r\n", "a\r\nc\r\n");
    EXPECT_EQ(results.firstFilePane.lines, Lines{"b"});
    EXPECT_EQ(results.secondFilePane.lines, Lines{"c"});
    EXPECT_EQ(results.reportPane.lines, (Lines{"typed by the user", "2,", summary(1), "2,", summary(1)}));
}

TEST_F(CompareFilesTest, FailedOpenLeavesClearedPanesAndUntouchedLabels) {
    const std::string existing = folder.write("exists.txt", "a\r\n");
    // Whichever file is missing, the outcome must be the same: the panes are already cleared when
    // the open fails, the labels and the report are written only later, and a reader that did open
    // is closed again.
    for (const bool firstMissing : {true, false}) {
        SCOPED_TRACE(firstMissing ? "first file missing" : "second file missing");
        results = RecordingPlaces{};
        results.firstFilePane.lines = {"from before"};
        results.secondFilePane.lines = {"from before"};
        results.reportPane.lines = {"report"};
        results.linesProcessedLabel.text = "7";
        results.statusLabel.text = "prompt";
        const std::string missing = folder.path("missing.txt");
        EXPECT_EQ(firstMissing ? failingRunCode(missing, existing) : failingRunCode(existing, missing), 2);
        EXPECT_EQ(failedPath, missing);
        EXPECT_TRUE(results.firstFilePane.lines.empty());
        EXPECT_TRUE(results.secondFilePane.lines.empty());
        EXPECT_EQ(results.linesProcessedLabel.text, "7");
        EXPECT_EQ(results.statusLabel.text, "prompt");
        EXPECT_EQ(results.reportPane.lines, Lines{"report"});
        EXPECT_FALSE(firstReader.isOpen());
        EXPECT_FALSE(secondReader.isOpen());
    }
}

TEST_F(CompareFilesTest, ThousandsOfFailedRunsLeaveNoHandleBehind) {
    // The missing file is the second one, so a run may already hold the first file open when it
    // fails, which is the handle that could be left behind.
    const std::string existing = folder.write("exists.txt", "a\r\n");
    const std::string missing = folder.path("missing.txt");
    ASSERT_EQ(failingRunCode(existing, missing), 2);  // the first run may set things up
    const std::size_t before = openHandleCount();
    // One handle lost per run would add 5000 to the count. Inside the loop `run` is the counter
    // and hides the fixture's method of that name.
    for (int run = 0; run < 5000; ++run) ASSERT_EQ(failingRunCode(existing, missing), 2);
    EXPECT_EQ(openHandleCount(), before);
}

TEST_F(CompareFilesTest, ReadsTheStandardInputForAnEmptyPath) {
    // The pipe object has to outlive the run, which reads its first file from it.
    StandardInputPipe input("a\r\nb\r\n");
    run("", folder.write("second.txt", "a\r\nc\r\n"));
    EXPECT_EQ(results.firstFilePane.lines, Lines{"b"});
    EXPECT_EQ(results.linesProcessedLabel.text, "2");
}

TEST_F(CompareFilesTest, LongPathsThatShareTheirFirst259BytesFailToOpenInsteadOfComparingOneFile) {
    // Two files whose paths differ only after their 259th byte, holding
    // different lines: cut to 259 bytes, both would name the same file.
    std::string base = folder.path("");
    // Pads the path to exactly the longest length allowed, so that ".v1" and ".v2" lie wholly
    // beyond it and a cut would make both paths equal.
    base.resize(TextLineReader::kMaxPathLength, 'p');
    const std::string first = base + ".v1";
    const std::string second = base + ".v2";
    std::error_code madeThem;  // where the system lets such paths be made
    // Neither this call nor the streams below throw when the system refuses such a path. The test
    // holds either way, because the run must turn the paths down for their length whether or not
    // the files exist.
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), madeThem);
    std::ofstream(first, std::ios::binary) << "one\r\n";
    std::ofstream(second, std::ios::binary) << "two\r\n";
    results.linesProcessedLabel.text = "before";
    try {
        run(first, second);
        // A run that raises nothing would skip the catch block, and with it the checks of the code
        // and the message, so it has to fail here.
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.message(), "Invalid filename");
    }
    EXPECT_TRUE(results.firstFilePane.lines.empty());
    EXPECT_EQ(results.linesProcessedLabel.text, "before");
    EXPECT_TRUE(results.reportPane.lines.empty());
}

TEST_F(CompareFilesTest, APathWithAZeroByteFailsToOpenInsteadOfOpeningItsBeginning) {
    const std::string file = folder.write("file.txt", "same\r\n");
    for (const bool inFirst : {true, false}) {
        SCOPED_TRACE(inFirst ? "in the first path" : "in the second path");
        // The length 5 is given because a plain literal would end at its leading zero byte and add
        // nothing. A system call that stops at the zero would open file.txt, which exists, and
        // find the files equal; the run must fail with 3 instead.
        const std::string pasted = file + std::string("\0.bak", 5);
        EXPECT_EQ(inFirst ? failingRunCode(pasted, file) : failingRunCode(file, pasted), 3);
        EXPECT_TRUE(results.firstFilePane.lines.empty());
        EXPECT_FALSE(firstReader.isOpen());
        EXPECT_FALSE(secondReader.isOpen());
    }
}

#ifndef _WIN32
// Where the system lets others write a file while it is read, a run notices
// it (on Windows the reader's share mode refuses the writer).

namespace {

// A pane that changes a file the moment the run puts its first line there.
struct ChangingPane final : RecordingPane {
    // Called before the line is stored, at a moment when the run has most of a big file still to
    // read. Both ways of receiving a line lead to it, since a run may append a line or hand it
    // over.
    std::function<void()> change;
    void appendLine(std::string_view line) override {
        changeOnce();
        RecordingPane::appendLine(line);
    }
    void takeLine(memory::LineBytes&& line) override {
        changeOnce();
        RecordingPane::takeLine(std::move(line));
    }
    void changeOnce() {
        // The exchange empties `change` before the call, so the file is changed once, however many
        // lines follow.
        if (change) std::exchange(change, nullptr)();
    }
};

// Lines of 100 bytes, many read-aheads long; the first one marked.
std::string bigFile(char mark) {
    std::string bytes;
    for (int n = 0; n < 20'000; ++n) bytes += std::string(98, n == 0 ? mark : 'x') + "\r\n";
    return bytes;
}

}  // namespace

TEST_F(CompareFilesTest, AFileChangedDuringTheRunFailsItWith32) {
    struct Case {
        const char* name;
        bool secondFile;
        std::function<void(const std::string& path)> change;
        Lines firstPane;  // the first file's differing lines before the failure
    };
    const Lines marked = {std::string(98, 'A')};
    // clang-format off
    const Case cases[] = {
        {"first file truncated", false, [](const std::string& path) { std::filesystem::resize_file(path, 1000); },
         marked},
        {"second file truncated", true, [](const std::string& path) { std::filesystem::resize_file(path, 1000); },
         marked},
        {"first file rewritten at its size", false,
         [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bigFile('B'); },
         marked},
        {"second file rewritten at its size", true,
         [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bigFile('B'); },
         marked},
        {"first file added to: the added line is read, then the end fails", false,
         [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "more\r\n"; },
         {std::string(98, 'A'), "more"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the case before has changed one of them.
        const std::string first = folder.write("first.txt", bigFile('A'));
        const std::string second = folder.write("second.txt", bigFile('Z'));
        // Older than the change, so that the change shows in the times too,
        // however coarse the file system's clock.
        for (const auto& path : {first, second})
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        ChangingPane pane;
        // Captures by reference, which holds because the pane calls it only during the run below,
        // while the case and both paths are still alive.
        pane.change = [&] { c.change(c.secondFile ? second : first); };
        RecordingPlaces others;
        others.linesProcessedLabel.text = "before";
        const comparison::ResultPlaces places{pane, others.secondFilePane, others.linesProcessedLabel,
                                              others.statusLabel, others.reportPane};
        try {
            compareFiles(firstReader, secondReader, first, second, places);
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), 32);
            EXPECT_EQ(error.message(), "I/O error 32");
        }
        EXPECT_EQ(pane.lines, c.firstPane) << "what came before the failure stays";
        // The line total is written only by a run that reaches its end, so the old text must still
        // stand.
        EXPECT_EQ(others.linesProcessedLabel.text, "before");
        EXPECT_TRUE(others.reportPane.lines.empty());
        EXPECT_FALSE(firstReader.isOpen());
        EXPECT_FALSE(secondReader.isOpen());
    }
}

TEST_F(CompareFilesTest, AFileReadByOthersDuringTheRunIsNoChange) {
    const std::string first = folder.write("first.txt", bigFile('A'));
    const std::string second = folder.write("second.txt", bigFile('Z'));
    ChangingPane pane;
    pane.change = [&] {
        // Reading may move a file's access time, so the check for changes must not take that for a
        // write.
        for (const auto& path : {first, second}) {
            std::ifstream reading(path, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as the
            // declaration of a function.
            std::string all((std::istreambuf_iterator<char>(reading)), std::istreambuf_iterator<char>());
            EXPECT_EQ(all.size(), bigFile('A').size());
        }
    };
    RecordingPlaces others;
    compareFiles(firstReader, secondReader, first, second,
                 {pane, others.secondFilePane, others.linesProcessedLabel, others.statusLabel, others.reportPane});
    EXPECT_EQ(others.linesProcessedLabel.text, "20000");
    EXPECT_EQ(others.statusLabel.text, "ВСЁ!!!");
}
#endif

// Long stretches of identical lines over the system's files, counted from
// the file layer's read-ahead, ending on either side of where its first
// or second fill ends, inside a CR LF there, at a 26, or where the files
// differ: the panes and the line total that the rules give.
TEST_F(CompareFilesTest, StretchesOfEqualLinesAcrossTheEndOfTheReadAheadGiveWhatTheRulesGive) {
    struct Ending {
        const char* name;
        std::string first, second;
    };
    // What follows the common part in each file; together with it, this decides whether the last
    // lines differ and which file ends first.
    const Ending endings[] = {
        {"CR LF, the same after", "\r\nend\r\n", "\r\nend\r\n"},
        {"CR LF in the first, CR in the second", "\r\nend\r\n", "\rend\r\n"},
        {"a byte differing", "a\r\n", "b\r\n"},
        {"26 in the first only", "\x1a", "c\r\n"},
        {"the first ending", "", "tail\r\n"},
    };
    // Two fills, 40 shifts and 5 endings make 400 pairs of files.
    for (const std::size_t fillEnd : {files::ReadAhead::kSize, 2 * files::ReadAhead::kSize}) {
        for (std::size_t shift = 0; shift < 40; ++shift) {
            // Lines of 99 bytes and their CR LF, the first a little longer,
            // so that the common part ends `shift` bytes after the fill.
            const std::size_t common = fillEnd - 20 + shift;
            // The odd bytes go first, without a line end of their own, so that steps of 101 bytes
            // arrive exactly at `common`: 300 bytes would be 98 dashes and two steps. The common
            // part therefore ends in a CR LF, and the end of the fill moves through it, from 20
            // bytes after its end at shift 0 to 19 bytes before it at shift 39. At shift 19 an
            // ending's CR is the last byte of the fill and its LF the first of the next.
            std::string lines(common % 101, '-');
            while (lines.size() < common) lines += std::string(99, static_cast<char>('a' + lines.size() % 26)) + "\r\n";
            lines.resize(common);
            for (const Ending& ending : endings) {
                SCOPED_TRACE(::testing::Message() << ending.name << ", common part " << common);
                const std::string first = lines + ending.first;
                const std::string second = lines + ending.second;
                ModelReader firstModel(first), secondModel(second);
                Lines firstPane, secondPane;
                int total = 0;
                // The end is asked for after a pair has been read, so even an empty first file
                // gives one pair, and the first file alone decides when to stop. Lines that only
                // the second file has are not read.
                do {
                    const std::string firstLine = firstModel.readLine(), secondLine = secondModel.readLine();
                    ++total;
                    if (firstLine != secondLine) {
                        firstPane.push_back(firstLine);
                        secondPane.push_back(secondLine);
                    }
                } while (!firstModel.eof());
                // Mirrors the run's message for files without differences, which goes to both
                // panes.
                if (firstPane.empty()) firstPane = secondPane = {kSame};
                results = RecordingPlaces{};
                runOnBytes(first, second);
                // Asserts instead of expecting, so the first pair that goes wrong ends the test
                // and its trace names the ending and the length.
                ASSERT_EQ(results.linesProcessedLabel.text, std::to_string(total));
                ASSERT_EQ(results.firstFilePane.lines, firstPane);
                ASSERT_EQ(results.secondFilePane.lines, secondPane);
            }
        }
    }
}
