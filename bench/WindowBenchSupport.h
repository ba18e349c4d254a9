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
// keys of a path typed into the first path box ("--keys"), the keys of a
// name typed into a folder's path with its suggestions listed
// ("--keys-in FOLDER", "--keys-in FOLDER --without-suggestions" for the
// same keys in a box that lists none), or Alt+Down across the longest line
// after a run on FIRST SECOND ("--alt-down FIRST SECOND"). Anything else
// ends the program with its usage.
struct BenchAsked {
    enum class Measure { Run, Keys, KeysInFolder, AltDown } measure = Measure::Run;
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
    if (argc == 4 && std::strcmp(argv[1], "--alt-down") == 0) asked.measure = BenchAsked::Measure::AltDown;
    if (asked.measure == BenchAsked::Measure::Run && (argc != 3 || argv[1][0] == '-')) {
        std::fprintf(stderr,
                     "usage: %s FIRST SECOND\n       %s --keys\n       %s --keys-in FOLDER [--without-suggestions]\n"
                     "       %s --alt-down FIRST SECOND\n",
                     argv[0], argv[0], argv[0], argv[0]);
        std::exit(2);
    }
    return asked;
}

// The paths of the files a run compares, after the options.
inline const char* firstPath(const BenchAsked& asked, char** argv) {
    return argv[asked.measure == BenchAsked::Measure::AltDown ? 2 : 1];
}
inline const char* secondPath(const BenchAsked& asked, char** argv) {
    return argv[asked.measure == BenchAsked::Measure::AltDown ? 3 : 2];
}

// What Alt+Down across the longest line printed: its time first, which
// bench/run reads, then the line and where the caret went.
inline void reportAltDown(double ms, std::size_t lineBytes, std::size_t caretColumn) {
    std::printf(
        "%.1f ms Alt+Down across the longest line of the first pane (%zu bytes), both panes painted; the"
        " caret went to column %zu\n",
        ms, lineBytes, caretColumn);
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
