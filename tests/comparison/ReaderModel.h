#pragma once
// The reading rules as a plain model that sees the whole input at once, and
// the random inputs and reads that the property tests try on the reader.
//
// READER_PROPERTY_CASES sets how many inputs to try (a short run by default);
// READER_PROPERTY_SEED the seed of the first one.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/ScriptedFiles.h"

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

// A random input in which the bytes with a meaning come often, so that
// every placement of them occurs; `lengthCap` bounds its length.
std::string randomInput(std::mt19937_64& random, int lengthCap = 300);

// The input cut into reads of random sizes.
std::vector<scripted::Read> randomReads(const std::string& input, std::mt19937_64& random);

// A copy of the input with a few bytes changed, added or taken away.
std::string mutated(std::string input, std::mt19937_64& random);

// Runs one case for every seed of the run, each on fresh scripted files;
// the case answers whether the reader kept the rules.
void forEverySeed(const char* broken, const std::function<bool(std::mt19937_64&)>& oneCase);
