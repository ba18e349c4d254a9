// Reading the pairs of a run, which counts the stretches where both inputs
// agree, against reading them plainly (a line of each, then the end test of
// the first) and against the whole-buffer model: the same pairs and
// differences, the same failure, and each input's requests to the system
// the same, in the same order (the two inputs' read-aheads are their own,
// so how the requests of the two interleave is not looked at).

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "ReaderModel.h"
#include "comparison/IoCheck.h"
#include "comparison/PairReading.h"
#include "platform/errors/Exception.h"
#include "support/ScriptedFiles.h"

using comparison::Line;
using comparison::TextLineReader;

namespace {

using Difference = std::tuple<std::int64_t, std::string, std::string>;

struct RunResult {
    std::int64_t lineTotal = 0;
    std::vector<Difference> differences;
    int failure = 0;                                                 // the code raised, 0 when none was
    std::map<std::string, std::vector<scripted::Request>> requests;  // by path
    bool operator==(const RunResult&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RunResult& result) {
    out << "lines " << result.lineTotal << ", failure " << result.failure << ", differences";
    for (const auto& [number, first, second] : result.differences) out << ' ' << number;
    for (const auto& [path, requests] : result.requests)
        out << ", " << requests.size() << " requests of '" << path << "'";
    return out;
}

// Both files as scripts of reads; an empty path reads the standard input.
struct Inputs {
    std::string firstPath = "first";
    std::string secondPath = "second";
    std::vector<scripted::Read> first;
    std::vector<scripted::Read> second;
    std::vector<scripted::Read> standardInput;
};

template <class ReadPairs>
RunResult run(const Inputs& inputs, ReadPairs readPairs) {
    scripted::reset();
    scripted::keepRequests();
    scripted::addFile("first", inputs.first);
    scripted::addFile("second", inputs.second);
    scripted::setStandardInput(inputs.standardInput);
    comparison::setPendingIOResult(0);
    RunResult result;
    TextLineReader first, second;
    first.assign(inputs.firstPath);
    second.assign(inputs.secondPath);
    try {
        first.open();
        comparison::checkIO();
        second.open();
        comparison::checkIO();
        result.lineTotal = readPairs(first, second, result.differences);
    } catch (const EInOutError& error) {
        result.failure = error.code();
        result.lineTotal = -1;
    }
    for (const scripted::Request& request : scripted::requests()) result.requests[request.path].push_back(request);
    return result;
}

struct Recording final : comparison::DifferenceSink {
    explicit Recording(std::vector<Difference>& differences) : differences(differences) {}
    void difference(std::int64_t lineNumber, comparison::DifferingLine first, comparison::DifferingLine second,
                    std::size_t) override {
        differences.emplace_back(lineNumber, std::string(first.bytes), std::string(second.bytes));
    }
    std::vector<Difference>& differences;
};

std::int64_t countingAgreement(TextLineReader& first, TextLineReader& second, std::vector<Difference>& differences) {
    Recording recording(differences);
    return comparison::readPairs(first, second, recording);
}

std::int64_t plainly(TextLineReader& first, TextLineReader& second, std::vector<Difference>& differences) {
    std::int64_t total = 0;
    Line firstLine;
    memory::LineBytes secondLine;
    for (;;) {
        first.readLine(firstLine);
        comparison::checkIO();
        const bool same = second.readLineComparing(firstLine, secondLine);
        comparison::checkIO();
        ++total;
        if (!same) differences.emplace_back(total, firstLine, std::string(secondLine.view()));
        const bool ended = first.eof();
        comparison::checkIO();
        if (ended) return total;
    }
}

// What the rules give for the two inputs, read off them whole.
RunResult modelled(const std::string& first, const std::string& second) {
    ModelReader firstModel(first), secondModel(second);
    RunResult result;
    for (;;) {
        const std::string firstLine = firstModel.readLine();
        const std::string secondLine = secondModel.readLine();
        ++result.lineTotal;
        if (firstLine != secondLine) result.differences.emplace_back(result.lineTotal, firstLine, secondLine);
        if (firstModel.eof()) return result;
    }
}

// Whole blocks of 128 bytes, or reads of random sizes.
std::vector<scripted::Read> someReads(const std::string& input, std::mt19937_64& random) {
    if (random() % 2) return {scripted::bytes(input)};
    return randomReads(input, random);
}

// A second input that agrees with the first for long stretches, or not at all.
std::string secondTo(const std::string& first, std::mt19937_64& random) {
    switch (random() % 6) {
    case 0: return first;
    case 1: return first.substr(0, random() % (first.size() + 1));
    case 2: return first + randomInput(random, 40);
    case 3: return randomInput(random);
    default: return mutated(first, random);
    }
}

// A failure put among the reads, with a code that tells the file apart.
void failSomewhere(std::vector<scripted::Read>& reads, files::DWORD code, std::mt19937_64& random) {
    const auto at = reads.begin() + static_cast<std::ptrdiff_t>(random() % (reads.size() + 1));
    const auto after = reads.insert(at, scripted::failure(code));
    if (random() % 3 == 0) reads.insert(after + 1, scripted::failure(code + 1));  // asked again, it fails again
}

}  // namespace

TEST(PairReading, StretchesOfAgreementAtBlockEndsGiveWhatTheRulesGive) {
    using namespace std::string_literals;
    const std::string x126(126, 'x'), x127(127, 'x'), y(60, 'y');
    struct Case {
        const char* name;
        std::string first, second;
    };
    const Case cases[] = {
        {"CR LF across a block end", x127 + "\r\n" + y + "\r\n", x127 + "\r\n" + y + "\r\n"},
        {"CR at a block end, then a byte", x127 + "\r" + y + "\r\n", x127 + "\r" + y + "\r\n"},
        {"CR at a block end, LF in one only", x127 + "\r\n" + y, x127 + "\r" + y},
        {"CR LF ending a block exactly", x126 + "\r\n" + y, x126 + "\r\n" + y},
        {"26 beginning the second block", x126 + "\r\n\x1a" + y, x126 + "\r\n\x1a" + y},
        {"26 beginning the second block of one only", x126 + "\r\n\x1a" + y, x126 + "\r\n" + y},
        {"CR then 26 across a block end", x127 + "\r\x1a", x127 + "\r\x1a"},
        {"a line ending at the end of the second only", x127 + "\r\n" + y, x127},
        {"many short lines, one differing", std::string(300, '\r') + "a\r" + std::string(300, '\r'),
         std::string(300, '\r') + "b\r" + std::string(300, '\r')},
        {"CR LF pairs, an LF missing far in", std::string("\r\n") + std::string(200, 'z') + "\r\n\r\n\r\n",
         std::string("\r\n") + std::string(200, 'z') + "\r\n\r\r\n"},
        {"a long equal line then a difference", std::string(1000, 'q') + "\r\nA\r\n",
         std::string(1000, 'q') + "\r\nB\r\n"},
        {"zero bytes and line feeds inside lines", "a\0b\nc\r\n"s + x127 + "\r\n", "a\0b\nc\r\n"s + x127 + "\r\n"},
    };
    const std::vector<std::vector<std::size_t>> cuttings = {{}, {1}, {64}, {100, 28}, {127}, {129}};
    for (const auto& c : cases) {
        for (const auto& sizes : cuttings) {
            SCOPED_TRACE(::testing::Message() << c.name << ", reads of " << (sizes.empty() ? 128 : sizes.front()));
            const auto reads = [&](const std::string& input) {
                std::vector<scripted::Read> cut;
                if (sizes.empty()) return std::vector<scripted::Read>{scripted::bytes(input)};
                for (std::size_t at = 0, turn = 0; at < input.size(); ++turn) {
                    cut.push_back(scripted::bytes(input.substr(at, sizes[turn % sizes.size()])));
                    at += sizes[turn % sizes.size()];
                }
                return cut;
            };
            Inputs inputs;
            inputs.first = reads(c.first);
            inputs.second = reads(c.second);
            const RunResult counted = run(inputs, countingAgreement);
            EXPECT_EQ(counted, run(inputs, plainly));
            RunResult expected = modelled(c.first, c.second);
            expected.requests = counted.requests;
            EXPECT_EQ(counted, expected);
        }
    }
}

TEST(PairReading, RandomPairsGiveWhatReadingPlainlyGivesAndTheRules) {
    forEverySeed("counting agreement breaks the rules", [](std::mt19937_64& random) {
        const std::string first = randomInput(random, random() % 4 == 0 ? 1500 : 300);
        const std::string second = secondTo(first, random);
        Inputs inputs;
        inputs.first = someReads(first, random);
        inputs.second = someReads(second, random);
        const bool failing = random() % 4 == 0;
        if (failing) {
            if (random() % 2) failSomewhere(inputs.first, 1001, random);
            if (random() % 2) failSomewhere(inputs.second, 2001, random);
        }
        const RunResult counted = run(inputs, countingAgreement);
        if (counted != run(inputs, plainly)) return false;
        if (failing) return true;
        RunResult expected = modelled(first, second);
        expected.requests = counted.requests;
        return counted == expected;
    });
}

TEST(PairReading, BothOnTheStandardInputTakeItsBlocksInTurnAsReadingPlainlyDoes) {
    forEverySeed("counting agreement takes the standard input's blocks out of turn", [](std::mt19937_64& random) {
        const std::string input = randomInput(random, 600);
        Inputs inputs;
        inputs.firstPath = inputs.secondPath = "";
        inputs.standardInput = someReads(input, random);
        if (random() % 3 == 0) failSomewhere(inputs.standardInput, 3001, random);
        return run(inputs, countingAgreement) == run(inputs, plainly);
    });
}

// Stretches on which both inputs agree for many blocks, counted from what
// the file layer shows read ahead, ending at every place of a block and in
// every way, with the blocks of the two inputs in step or not: the same
// pairs, failures and requests as reading plainly.
TEST(PairReading, LongAgreeingStretchesEndingAtEveryPlaceOfABlock) {
    struct Ending {
        const char* name;
        std::string first, second;
    };
    // clang-format off
    const Ending endings[] = {
        {"both ending", "", ""},
        {"the first ending", "", "q\r\n"},
        {"the second ending", "q\r\n", ""},
        {"a byte differing", "a\r\n", "b\r\n"},
        {"CR LF in the first, CR in the second", "\r\nz\r\n", "\rz\r\n"},
        {"a CR ending both", "\r", "\r"},
        {"26 in both", "\x1a" "a\r\n", "\x1a" "b\r\n"},
        {"26 in the first only", "\x1a", "c\r\n"},
        {"26 in the second only", "c\r\n", "\x1a"},
    };
    // clang-format on
    // The sizes of the reads of each input; 0: the whole input in one read.
    const std::pair<std::size_t, std::size_t> readSizes[] = {{0, 0}, {0, 1000}, {1000, 643}, {643, 0}};
    const auto reads = [](const std::string& input, std::size_t size) {
        if (size == 0) return std::vector<scripted::Read>{scripted::bytes(input)};
        std::vector<scripted::Read> cut;
        for (std::size_t at = 0; at < input.size(); at += size) cut.push_back(scripted::bytes(input.substr(at, size)));
        return cut;
    };
    for (std::size_t shift = 0; shift < 128; ++shift) {
        // Lines of many lengths, ended by CR LF or by CR alone, the first
        // of them `shift` bytes longer, so that the ends come at every
        // place of a block.
        std::string common(shift, '-');
        for (int line = 0; common.size() < 1700; ++line)
            common += std::string(static_cast<std::size_t>(line * 37 % 150), static_cast<char>('a' + line % 26)) +
                      (line % 5 == 0 ? "\r" : "\r\n");
        for (const Ending& ending : endings) {
            for (const auto& [firstReads, secondReads] : readSizes) {
                for (const std::size_t cut : {std::size_t{1500}, 1500 + shift % 7, std::size_t{1650}}) {
                    SCOPED_TRACE(::testing::Message() << ending.name << ", reads of " << firstReads << " and "
                                                      << secondReads << ", shift " << shift << ", common " << cut);
                    const std::string first = common.substr(0, cut) + ending.first;
                    const std::string second = common.substr(0, cut) + ending.second;
                    Inputs inputs;
                    inputs.first = reads(first, firstReads);
                    inputs.second = reads(second, secondReads);
                    const RunResult counted = run(inputs, countingAgreement);
                    ASSERT_EQ(counted, run(inputs, plainly));
                    RunResult expected = modelled(first, second);
                    expected.requests = counted.requests;
                    ASSERT_EQ(counted, expected);

                    // A failure right after the common stretch, in both or
                    // in one: it comes at the request where it happens.
                    Inputs failing;
                    failing.first = {scripted::bytes(common.substr(0, cut)), scripted::failure(1001),
                                     scripted::bytes(ending.first)};
                    failing.second = {scripted::bytes(common.substr(0, cut)), scripted::failure(2001),
                                      scripted::bytes(ending.second)};
                    if (cut % 2) failing.first = inputs.first;
                    ASSERT_EQ(run(failing, countingAgreement), run(failing, plainly));
                }
            }
        }
    }
}
