// The reader and the run over scripted reads: short reads, failures in the
// middle of a file, failing closes, and what the reader asks the system for.

#include <gtest/gtest.h>

#include "ReaderCases.h"
#include "comparison/CompareFiles.h"
#include "comparison/IoCheck.h"
#include "platform/errors/Exception.h"
#include "support/RecordingPlaces.h"
#include "support/ScriptedFiles.h"

using comparison::checkIO;
using comparison::Line;
using comparison::TextLineReader;
using scripted::bytes;
using scripted::failure;
using Lines = std::vector<std::string>;

namespace {

// The scripted files and the pending I/O code outlive a single test. Each test therefore starts
// with both cleared, or a code left pending by one test would be raised by the first check of the
// next.
class ScriptedReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        comparison::setPendingIOResult(0);
    }
    void TearDown() override { scripted::reset(); }
};

// The bytes cut into reads of the given sizes, used in turn.
std::vector<scripted::Read> cut(const std::string& all, std::vector<std::size_t> sizes) {
    std::vector<scripted::Read> reads;
    // The sizes repeat until the input is used up, and the last read takes what remains: 7 bytes
    // with sizes {2, 3} become reads of 2, 3 and 2. `sizes` must not be empty, because the
    // remainder is taken by its length, and must hold a size above zero, or `at` never advances.
    // An empty input gives no reads at all.
    for (std::size_t at = 0, turn = 0; at < all.size(); ++turn) {
        const std::size_t size = sizes[turn % sizes.size()];
        reads.push_back(bytes(all.substr(at, size)));
        at += size;
    }
    return reads;
}

}  // namespace

TEST_F(ScriptedReaderTest, EveryByteCaseReadsTheSameWhateverTheReadSizes) {
    // Size 1 delivers every CR and its LF in separate reads. The sizes around 128, the reader's
    // request size, move the joins between reads just before, onto and just after a block's end.
    const std::vector<std::vector<std::size_t>> cuttings = {{1},      {2, 3},          {127}, {128},
                                                            {129, 1}, {7, 64, 128, 5}, {4096}};
    for (const auto& readerCase : readerCases()) {
        for (const auto& sizes : cuttings) {
            SCOPED_TRACE(::testing::Message() << readerCase.name << ", reads of " << sizes.front() << "...");
            // SetUp runs once for the whole test, so each combination has to clear the previous
            // script of "f" itself.
            scripted::reset();
            scripted::addFile("f", cut(readerCase.bytes, sizes));
            TextLineReader reader;
            reader.assign("f");
            reader.open();
            EXPECT_EQ(readAllLines(reader), readerCase.lines);
            reader.close();
            EXPECT_EQ(raisedCode(), 0);
        }
    }
}

TEST_F(ScriptedReaderTest, AsksForExactly128BytesAndNeverReadsAgainAfterTheEnd) {
    const std::string text = repeated('a', 1000) + "\r\n";
    // In the second input the byte 26 at offset 1002 ends the input, so the same single line is
    // expected although another 1002 bytes of text follow it.
    for (const std::string& input : {text, text + "\x1a" + text}) {
        scripted::reset();
        scripted::addFile("f", cut(input, {50}));
        TextLineReader reader;
        reader.assign("f");
        reader.open();
        EXPECT_EQ(readAllLines(reader), Lines{repeated('a', 1000)});
        // Counted once the end has been found. The loop below then shows that further reads and
        // end tests are answered without a new request.
        const std::size_t requests = scripted::readRequests().size();
        Line line;
        for (int i = 0; i < 3; ++i) {
            reader.readLine(line);
            EXPECT_TRUE(reader.eof());
        }
        EXPECT_EQ(scripted::readRequests().size(), requests);
        // The script hands out at most 50 bytes at a time, yet each request is still for 128: a
        // short read does not make the reader ask for just the missing rest.
        for (const auto count : scripted::readRequests()) EXPECT_EQ(count, 128u);
        reader.close();
    }
}

TEST_F(ScriptedReaderTest, FailuresComeAtTheStepWhereTheyHappen) {
    struct Case {
        const char* name;
        std::vector<scripted::Read> script;
        Lines linesBeforeTheFailure;
        Line lineThatFails;  // what the failing read line gathered
        int code;
    };
    // When a fetch fails inside a line, the line-end step fetches once more. With 23 and then 6
    // scripted, the second failure replaces the first and 6 is raised; with 1117 alone, that code
    // stays pending. After "one\r" the line is already complete, but looking for an LF behind the
    // CR needs another fetch, so reading that line still reports 21.
    const Case cases[] = {
        {"a read fails in the middle of a line", {bytes("one\r\ntw"), failure(1117)}, {"one"}, "tw", 1117},
        {"the line-end step asks again and its failure is reported",
         {bytes("ab"), failure(23), failure(6)},
         {},
         "ab",
         6},
        {"a failure in the first read", {failure(5)}, {}, "", 5},
        {"a failure right after a carriage return", {bytes("one\r"), failure(21)}, {}, "one", 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        scripted::addFile("f", c.script);
        TextLineReader reader;
        reader.assign("f");
        reader.open();
        // One Line serves all the reads of a case, so the expected "tw" after "one" also shows
        // that readLine replaces the old content instead of appending to it.
        Line line;
        for (const auto& expected : c.linesBeforeTheFailure) {
            reader.readLine(line);
            EXPECT_EQ(line, expected);
            EXPECT_EQ(raisedCode(), 0);
            EXPECT_FALSE(reader.eof());
        }
        reader.readLine(line);
        EXPECT_EQ(line, c.lineThatFails);
        EXPECT_EQ(raisedCode(), c.code);
        EXPECT_TRUE(reader.isOpen()) << "a failed read leaves the reader open";
        reader.close();
    }
}

TEST_F(ScriptedReaderTest, AfterAFailedReadTheNextOperationAsksAgain) {
    // The first read holds the whole line end, so reading "a" needs no further fetch. The failure
    // is first met by the end test.
    scripted::addFile("f", {bytes("a\r\n"), failure(21), bytes("b\r\n")});
    TextLineReader reader;
    reader.assign("f");
    reader.open();
    Line line;
    reader.readLine(line);
    EXPECT_EQ(line, "a");
    EXPECT_TRUE(reader.eof()) << "a failed fetch answers the end test with true";
    EXPECT_EQ(raisedCode(), 21);
    // The same question now gets the other answer, because this fetch delivers "b\r\n". A true
    // from eof() means the end only if no failure is pending, so callers have to check after it.
    EXPECT_FALSE(reader.eof());
    reader.readLine(line);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(raisedCode(), 0);
}

TEST_F(ScriptedReaderTest, BrokenPipeEndsTheInputWithoutFailure) {
    // The read scripted behind code 109 would show up in the lines if the reader asked again after
    // the broken pipe, as it does after other failures.
    scripted::addFile("f", {bytes("a\r\nb"), failure(109), bytes("never read\r\n")});
    TextLineReader reader;
    reader.assign("f");
    reader.open();
    EXPECT_EQ(readAllLines(reader), (Lines{"a", "b"}));
    EXPECT_EQ(raisedCode(), 0);
}

TEST_F(ScriptedReaderTest, FailedCloseIsReportedAndLeavesTheReaderClosed) {
    scripted::addFile("f", {bytes("a")});
    scripted::failClose("f", 6);
    TextLineReader reader;
    reader.assign("f");
    reader.open();
    reader.close();
    EXPECT_EQ(raisedCode(), 6);
    EXPECT_FALSE(reader.isOpen());
    // The failed close already left the reader closed, so a second close reports 103, the code for
    // a file that is not open.
    reader.close();
    EXPECT_EQ(raisedCode(), 103);
}

TEST_F(ScriptedReaderTest, OpeningAnOpenReaderClosesItAndKeepsThatFailurePending) {
    scripted::addFile("f", {bytes("a\r\n")});
    scripted::failClose("f", 6);
    TextLineReader reader;
    reader.assign("f");
    reader.open();
    reader.open();
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(scripted::openHandles(), 1u);
    // This check has to come before readAllLines, which raises on a failure and would otherwise
    // stop at the 6 left by the implicit close.
    EXPECT_EQ(raisedCode(), 6);
    EXPECT_EQ(readAllLines(reader), Lines{"a"});
}

TEST_F(ScriptedReaderTest, AssignAbandonsAnOpenFile) {
    scripted::addFile("f", {bytes("a")});
    TextLineReader reader;
    reader.assign("f");
    reader.open();
    reader.assign("f");
    EXPECT_FALSE(reader.isOpen());
    // assign() forgets the open file without closing it: the handle still counts as open, and the
    // close below gets 103 instead of releasing it. Close a reader before assigning it anew.
    EXPECT_EQ(scripted::openHandles(), 1u);
    reader.close();
    EXPECT_EQ(raisedCode(), 103);
}

TEST_F(ScriptedReaderTest, StandardInputForAnEmptyPath) {
    scripted::setStandardInput({bytes("in\r\n")});
    TextLineReader reader;
    reader.assign("");
    reader.open();
    EXPECT_EQ(readAllLines(reader), Lines{"in"});
    EXPECT_EQ(raisedCode(), 0);
}

TEST_F(ScriptedReaderTest, RunFailingInTheMiddleKeepsWhatWasAppendedAndClosesBothFiles) {
    scripted::addFile("first", {bytes("a\r\nb\r\nc\r\nd\r\n")});
    scripted::addFile("second", {bytes("a\r\nx\r\n"), failure(1117)});
    RecordingPlaces results;
    // A text set beforehand tells a label that was left alone from one that was cleared.
    results.linesProcessedLabel.text = "before";
    TextLineReader first, second;
    try {
        comparison::compareFiles(first, second, "first", "second", results.places());
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 1117);
        EXPECT_EQ(error.message(), "I/O error 1117");
    }
    // Pair 1 agrees and pair 2, "b" against "x", is appended to the panes. In pair 3 the first
    // file still gives "c", but the second fails, so "c" is not shown.
    EXPECT_EQ(results.firstFilePane.lines, Lines{"b"});
    EXPECT_EQ(results.secondFilePane.lines, Lines{"x"});
    EXPECT_EQ(results.linesProcessedLabel.text, "before");
    EXPECT_FALSE(results.statusLabel.text);
    EXPECT_TRUE(results.reportPane.lines.empty());
    // The error leaves no handle open and no code pending, so a following run does not inherit
    // this failure.
    EXPECT_EQ(scripted::openHandles(), 0u);
    EXPECT_EQ(comparison::pendingIOResult(), 0);
}

TEST_F(ScriptedReaderTest, ARunsFailureNamesTheFileItConcerns) {
    struct Case {
        const char* name;
        std::vector<scripted::Read> first, second;  // empty: no such file
        const char* failingClose;                   // or null
        const char* path;
    };
    const std::vector<scripted::Read> lines = {bytes("a\r\nb\r\n")};
    // In the end test case the first pair, "a" and "a", is read without trouble; the failure comes
    // when the first file is asked whether more follows. In the close cases the inputs are equal
    // and read to their end, so only the close can fail.
    const Case cases[] = {
        {"the first cannot be opened", {}, lines, nullptr, "first"},
        {"the second cannot be opened", lines, {}, nullptr, "second"},
        {"a line of the first fails", {bytes("a\r\nb"), failure(1117)}, lines, nullptr, "first"},
        {"a line of the second fails", lines, {bytes("a\r\nb"), failure(1117)}, nullptr, "second"},
        {"the first's end test fails", {bytes("a\r\n"), failure(21)}, lines, nullptr, "first"},
        {"the first's close fails", lines, lines, "first", "first"},
        {"the second's close fails", lines, lines, "second", "second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        if (!c.first.empty()) scripted::addFile("first", c.first);
        if (!c.second.empty()) scripted::addFile("second", c.second);
        if (c.failingClose) scripted::failClose(c.failingClose, 6);
        RecordingPlaces results;
        TextLineReader first, second;
        try {
            comparison::compareFiles(first, second, "first", "second", results.places());
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.path(), c.path);
        }
    }
}

TEST_F(ScriptedReaderTest, RunFailingAtTheCloseChangesNoLabel) {
    scripted::addFile("first", {bytes("a\r\n")});
    scripted::addFile("second", {bytes("b\r\n")});
    scripted::failClose("first", 6);
    RecordingPlaces results;
    TextLineReader first, second;
    EXPECT_THROW(comparison::compareFiles(first, second, "first", "second", results.places()), EInOutError);
    // The difference reached the pane while reading, before the close failed. The labels and the
    // report are filled only after the closes, so they stay empty.
    EXPECT_EQ(results.firstFilePane.lines, Lines{"a"});
    EXPECT_FALSE(results.linesProcessedLabel.text);
    EXPECT_TRUE(results.reportPane.lines.empty());
    // The second file is closed too, although closing the first one failed.
    EXPECT_EQ(scripted::openHandles(), 0u);
}

// Past 2^31 lines the line numbers stay exact. Reads some 4 GB of scripted
// input, so it runs only when asked for:
//   scripted_engine_tests --gtest_also_run_disabled_tests --gtest_filter=*PastTwoToThe31*
TEST_F(ScriptedReaderTest, DISABLED_LineNumbersStayExactPastTwoToThe31Lines) {
    constexpr std::uint64_t kChunkLines = 4096;
    // 2^31 / 4096 is 524288 chunks; the one added takes the count past 2^31. Each CR is followed
    // by another CR or by a letter, never by an LF, so each one ends a line of its own.
    constexpr std::uint64_t kChunks = (std::uint64_t{1} << 31) / kChunkLines + 1;  // 2^31 + 4096 empty lines
    const std::string emptyLines(kChunkLines, '\r');
    scripted::addFile("first", {scripted::repeated(emptyLines, kChunks), bytes("last\r\n")});
    scripted::addFile("second", {scripted::repeated(emptyLines, kChunks), bytes("LAST\r\n")});
    RecordingPlaces results;
    TextLineReader first, second;
    comparison::compareFiles(first, second, "first", "second", results.places());
    // 524289 * 4096 + 1 = 2147487745, beyond the 2147483647 that a signed 32-bit count can hold.
    // Only the last line differs, so this number is both the line total and the line number in the
    // report.
    const std::uint64_t lines = kChunks * kChunkLines + 1;
    EXPECT_EQ(results.linesProcessedLabel.text, std::to_string(lines));
    EXPECT_EQ(results.reportPane.lines, (Lines{std::to_string(lines) + ",", "Обнаружено всего 1 расхождений."}));
}
