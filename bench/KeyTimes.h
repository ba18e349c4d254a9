#pragma once
// What the window benchmarks print for the keys they typed.

#include <algorithm>
#include <cstdio>
#include <vector>

// The median time of a key in milliseconds first, which bench/run reads;
// then how many keys, and the fastest and the slowest.
inline void printKeyTimes(std::vector<double> keys) {
    std::sort(keys.begin(), keys.end());
    std::printf("%.3f ms per key, the median of %zu keys (%.3f to %.3f)\n", keys[keys.size() / 2], keys.size(),
                keys.front(), keys.back());
}
