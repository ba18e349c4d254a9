/*
 * Draws random inputs, cuts them into reads, edits copies of them, and runs a property case once
 * per seed. forEverySeed seeds one generator per case, and the functions here draw from the
 * generator they are handed, so a reported seed is enough to replay the input, its reads and the
 * later draws. The scripted files are reset before each case and once after the last.
 */
#include "ReaderModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

}  // namespace

std::string randomInput(std::mt19937_64& random, int lengthCap) {
    static const char alphabet[] = {'\r', '\r', '\n', '\n', '\x1a', 'a', 'b', '\0', '\xff'};
    // One input in eight may reach four times the cap, 1200 bytes for a cap of 300.
    std::uniform_int_distribution<int> lengthOf(0, random() % 8 == 0 ? lengthCap * 4 : lengthCap);
    // The array has no closing zero, so its size is its 9 entries; 13 and 10 stand in it twice and
    // come up 2 times in 9.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    std::bernoulli_distribution rare26(0.98);
    std::string input(static_cast<std::size_t>(lengthOf(random)), 'a');
    for (char& byte : input) {
        byte = alphabet[pick(random)];
        // A 26 hides all that follows it, so 98 in 100 become 'c'; otherwise an input would end
        // after some nine bytes.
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

std::string mutated(std::string input, std::mt19937_64& random) {
    const int edits = static_cast<int>(random() % 4);
    for (int n = 0; n < edits; ++n) {
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        const char byte = "ab\r\n\0"[random() % 5];
        // clang-format off
        switch (random() % 3) {
        // On an empty input only the insertion has an effect.
        case 0: if (!input.empty()) input[at] = byte; break;
        case 1: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), byte); break;
        default: if (!input.empty()) input.erase(at, 1); break;
        }
        // clang-format on
    }
    return input;
}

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
