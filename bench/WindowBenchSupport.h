#pragma once
// What the two window benchmarks (Qt and Windows) share: their command line
// and what they print for the keys they typed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// What a window benchmark is asked to measure: a run on FIRST SECOND, the
// keys of a path typed into the first path box ("--keys"), or the keys of a
// name typed into a folder's path with its suggestions listed
// ("--keys-in FOLDER", "--keys-in FOLDER --without-suggestions" for the
// same keys in a box that lists none). Anything else ends the program with
// its usage.
struct BenchAsked {
    enum class Measure { Run, Keys, KeysInFolder } measure = Measure::Run;
    std::string folder;       // for KeysInFolder, with no separator at its end
    bool suggestions = true;  // for KeysInFolder
};

inline BenchAsked benchAsked(int argc, char** argv) {
    BenchAsked asked;
    if (argc == 2 && std::strcmp(argv[1], "--keys") == 0) {
        asked.measure = BenchAsked::Measure::Keys;
    } else if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--keys-in") == 0) {
        asked.measure = BenchAsked::Measure::KeysInFolder;
        asked.folder = argv[2];
        asked.suggestions = argc == 3;
        if (argc == 4 && std::strcmp(argv[3], "--without-suggestions") != 0) asked.measure = BenchAsked::Measure::Run;
    }
    if (asked.measure == BenchAsked::Measure::Run && (argc != 3 || argv[1][0] == '-')) {
        std::fprintf(stderr,
                     "usage: %s FIRST SECOND\n       %s --keys\n       %s --keys-in FOLDER [--without-suggestions]\n",
                     argv[0], argv[0], argv[0]);
        std::exit(2);
    }
    return asked;
}

// The name typed into the folder of 10,000 entries: every key after the
// separator narrows what begins with it.
inline constexpr char kNameInFolder[] = "entry-04321.txt";

// When the second path box repeats the path typed into the first, prints
// the median time of a key in milliseconds first, which bench/run reads,
// then how many keys, the fastest and the slowest, and `more`. The exit
// status.
inline int reportKeys(const std::string& secondBox, const std::string& typed, std::vector<double> keys,
                      const std::string& more = "") {
    if (secondBox != typed) {
        std::fprintf(stderr, "the second path box does not repeat the first\n");
        return 1;
    }
    std::sort(keys.begin(), keys.end());
    std::printf("%.3f ms per key, the median of %zu keys (%.3f to %.3f)%s\n", keys[keys.size() / 2], keys.size(),
                keys.front(), keys.back(), more.c_str());
    return 0;
}

// What the window's thread spent on a folder's entries when they came in.
inline std::string shownEntries(std::size_t rows, double ms) {
    char text[128];
    std::snprintf(text, sizeof text, "; the folder's %zu entries listed in %.3f ms of the window's thread", rows, ms);
    return text;
}
