#pragma once
// What the two window benchmarks (Qt and Windows) share: their command line
// and what they print for the keys they typed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// True for "--keys", false for a run on FIRST SECOND; anything else ends
// the program with its usage.
inline bool keysAsked(int argc, char** argv) {
    const bool keys = argc == 2 && std::strcmp(argv[1], "--keys") == 0;
    if (!keys && argc != 3) {
        std::fprintf(stderr, "usage: %s FIRST SECOND\n       %s --keys\n", argv[0], argv[0]);
        std::exit(2);
    }
    return keys;
}

// When the second path box repeats the path typed into the first, prints
// the median time of a key in milliseconds first, which bench/run reads,
// then how many keys, the fastest and the slowest. The exit status.
inline int reportKeys(const std::string& secondBox, const std::string& typed, std::vector<double> keys) {
    if (secondBox != typed) {
        std::fprintf(stderr, "the second path box does not repeat the first\n");
        return 1;
    }
    std::sort(keys.begin(), keys.end());
    std::printf("%.3f ms per key, the median of %zu keys (%.3f to %.3f)\n", keys[keys.size() / 2], keys.size(),
                keys.front(), keys.back());
    return 0;
}
