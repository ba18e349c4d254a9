// Random inputs, cut into random short reads, read by the reader and by a
// plain model of the rules that sees the whole input at once.
//
// READER_PROPERTY_CASES sets how many inputs to try (a short run by default);
// READER_PROPERTY_SEED the seed of the first one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "comparison/IoCheck.h"
#include "comparison/TextLineReader.h"
#include "support/ScriptedFiles.h"

namespace {

// The rules, read off the whole input: the input ends at its first 26; a
// line ends at a 13, and a 10 right after that 13 belongs to the line end.
class ModelReader {
public:
    explicit ModelReader(const std::string& input) : data_(input.substr(0, input.find('\x1a'))) {}

    std::string readLine() {
        const std::size_t stop = std::min(data_.find('\r', position_), data_.size());
        std::string line = data_.substr(position_, stop - position_);
        position_ = std::min(stop + 1, data_.size());
        if (stop < data_.size() && position_ < data_.size() && data_[position_] == '\n') ++position_;
        return line;
    }
    bool eof() const { return position_ == data_.size(); }

private:
    std::string data_;
    std::size_t position_ = 0;
};

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string randomInput(std::mt19937_64& random) {
    // Bytes with a meaning come often, so that every placement occurs.
    static const char alphabet[] = {'\r', '\r', '\n', '\n', '\x1a', 'a', 'b', '\0', '\xff'};
    std::uniform_int_distribution<int> lengthOf(0, random() % 8 == 0 ? 1200 : 300);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    std::bernoulli_distribution rare26(0.98);
    std::string input(static_cast<std::size_t>(lengthOf(random)), 'a');
    for (char& byte : input) {
        byte = alphabet[pick(random)];
        if (byte == '\x1a' && rare26(random)) byte = 'c';
    }
    return input;
}

std::vector<scripted::Read> randomReads(const std::string& input, std::mt19937_64& random) {
    std::uniform_int_distribution<std::size_t> sizeOf(1, 160);
    std::vector<scripted::Read> reads;
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t size = sizeOf(random);
        reads.push_back(scripted::bytes(input.substr(at, size)));
        at += size;
    }
    return reads;
}

// Runs one case for every seed of the run, each on fresh scripted files;
// the case answers whether the reader kept the rules.
void forEverySeed(const char* broken, const std::function<bool(std::mt19937_64&)>& oneCase) {
    const std::uint64_t cases = environmentNumber("READER_PROPERTY_CASES", 20000);
    const std::uint64_t firstSeed = environmentNumber("READER_PROPERTY_SEED", 20261222);
    for (std::uint64_t n = 0; n < cases; ++n) {
        std::mt19937_64 random(firstSeed + n);
        scripted::reset();
        if (!oneCase(random)) {
            ADD_FAILURE() << broken << " for READER_PROPERTY_SEED=" << firstSeed + n;
            break;
        }
    }
    scripted::reset();
}

}  // namespace

TEST(ReaderProperty, RandomInputsInRandomReadsFollowTheRules) {
    forEverySeed("the reader breaks the rules", [](std::mt19937_64& random) {
        const std::string input = randomInput(random);
        scripted::addFile("f", randomReads(input, random));
        comparison::TextLineReader reader;
        reader.assign("f");
        reader.open();
        ModelReader model(input);
        comparison::Line line;
        std::size_t requestsAtTheEnd = 0;
        bool atTheEnd = false;
        // Reads and end tests in a random order, on past the end.
        const int operations = static_cast<int>(input.size() / 4 + 8);
        for (int op = 0; op < operations; ++op) {
            if (random() % 3 == 0) {
                const bool ended = reader.eof();
                if (ended != model.eof()) return false;
                if (ended && !atTheEnd) {
                    atTheEnd = true;
                    requestsAtTheEnd = scripted::readRequests().size();
                }
            } else {
                reader.readLine(line);
                if (line != model.readLine()) return false;
            }
            if (comparison::pendingIOResult() != 0) return false;
        }
        // Once the end is known, the system is not asked again.
        return !atTheEnd || scripted::readRequests().size() == requestsAtTheEnd;
    });
}

namespace {

// A copy of the input with a few bytes changed, added or taken away.
std::string mutated(std::string input, std::mt19937_64& random) {
    const int edits = static_cast<int>(random() % 4);
    for (int n = 0; n < edits; ++n) {
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        const char byte = "ab\r\n\0"[random() % 5];
        switch (random() % 3) {
        case 0: if (!input.empty()) input[at] = byte; break;
        case 1: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
        default: if (!input.empty()) input.erase(at, 1); break;
        }
    }
    return input;
}

}  // namespace

TEST(ReaderProperty, ReadingWhileComparingGivesTheSameLinesAndVerdicts) {
    forEverySeed("comparing while reading breaks the rules", [](std::mt19937_64& random) {
        const std::string first = randomInput(random);
        const std::string second = mutated(first, random);
        scripted::addFile("first", randomReads(first, random));
        scripted::addFile("second", randomReads(second, random));
        comparison::TextLineReader firstReader, secondReader;
        firstReader.assign("first");
        secondReader.assign("second");
        firstReader.open();
        secondReader.open();
        ModelReader firstModel(first), secondModel(second);
        comparison::Line firstLine, secondLine;
        for (int line = 0; line < 40; ++line) {
            firstReader.readLine(firstLine);
            const bool same = secondReader.readLineComparing(firstLine, secondLine);
            const std::string expectedFirst = firstModel.readLine();
            const std::string expected = secondModel.readLine();
            if (firstLine != expectedFirst || same != (expected == expectedFirst) ||
                secondLine != (same ? "" : expected) || secondReader.eof() != secondModel.eof())
                return false;
        }
        return comparison::pendingIOResult() == 0;
    });
}
