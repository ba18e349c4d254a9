#pragma once
// Where the two lines of a pair that differs stop agreeing: how far they
// agree from their beginnings, and then from their ends. What lies between,
// in each line, is the stretch where the pair differs (which may be empty
// in one of them: the other has more there).

#include <cstddef>
#include <string_view>

namespace comparison {

struct AgreeingEnds {
    std::size_t prefix = 0;  // first[i] == second[i] for every i < prefix, and not at prefix
    // The same from the ends, over what the prefix leaves of the shorter:
    // prefix + suffix <= min(first.size(), second.size()).
    std::size_t suffix = 0;
    friend bool operator==(const AgreeingEnds&, const AgreeingEnds&) = default;
};

// Looks sixteen bytes at a time where the build has SSE2. `agreeing` is a
// length of beginning known to agree already (at most the shorter's size),
// which is not looked at again.
AgreeingEnds agreeingEnds(std::string_view first, std::string_view second, std::size_t agreeing = 0) noexcept;

}  // namespace comparison
