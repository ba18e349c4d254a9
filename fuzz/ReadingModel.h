#pragma once
// The reading rules and the comparison run as plain models that see each
// input whole, for the fuzz targets to hold the program against. Each
// operation also tells how far into its input it has to look: a read that
// fails at byte N fails exactly the first operation that needs byte N.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Reads one input: it ends at its first 26 or its physical end; a line ends
// at a 13, and a 10 right after that 13 belongs to the line end.
class Reader {
public:
    explicit Reader(std::string_view input) : input_(input), end_(std::min(input.find('\x1a'), input.size())) {}

    // The next line. `needs`: the index of the furthest byte the operation
    // looks at; the end of the input (its 26, or the read that brings
    // nothing) counts as the byte at index end.
    std::string readLine(std::size_t& needs) {
        const std::size_t stop = std::min(input_.find('\r', position_), end_);
        std::string line(input_.substr(position_, stop - position_));
        position_ = needs = stop;
        if (stop < end_) {  // a 13, and the byte after it is looked at
            position_ = needs = stop + 1;
            if (position_ < end_ && input_[position_] == '\n') ++position_;
        }
        return line;
    }

    bool eof(std::size_t& needs) const {
        needs = position_;
        return position_ == end_;
    }

private:
    std::string_view input_;
    std::size_t end_;
    std::size_t position_ = 0;
};

// One input of a run, as its reads bring it: `bytes`, and from byte
// `failsAt` on a failure with `code` where one is set.
struct Input {
    std::string bytes;
    std::optional<std::size_t> failsAt;
    std::int32_t code = 0;
};

// What a run leaves in its five result places, and the code it failed with.
struct RunResult {
    std::vector<std::string> firstPane;
    std::vector<std::string> secondPane;
    std::optional<std::string> linesProcessed;
    std::optional<std::string> status;
    std::vector<std::string> report;
    std::int32_t failure = 0;
};

inline RunResult run(const Input& first, const Input& second) {
    RunResult result;
    Reader firstReader(first.bytes);
    Reader secondReader(second.bytes);
    const auto failed = [&](const Input& input, std::size_t needs) {
        if (!input.failsAt || needs < *input.failsAt) return false;
        result.failure = input.code;
        return true;
    };
    std::int64_t total = 0;
    std::int64_t differences = 0;
    std::string list;
    for (;;) {
        std::size_t needs = 0;
        const std::string a = firstReader.readLine(needs);
        if (failed(first, needs)) return result;
        const std::string b = secondReader.readLine(needs);
        if (failed(second, needs)) return result;
        ++total;
        if (a != b) {
            list += std::to_string(total) + ",";
            result.firstPane.push_back(a);
            result.secondPane.push_back(b);
            ++differences;
        }
        const bool ended = firstReader.eof(needs);
        if (failed(first, needs)) return result;
        if (ended) break;
    }
    if (list.empty()) {
        list = "НЕТ расхождений.";
        result.firstPane.push_back("НЕТ расхождений!!!");
        result.secondPane.push_back("НЕТ расхождений!!!");
    }
    result.linesProcessed = std::to_string(total);
    result.status = "ВСЁ!!!";
    result.report = {list, "Обнаружено всего " + std::to_string(differences) + " расхождений."};
    return result;
}

}  // namespace model
