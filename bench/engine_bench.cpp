// One comparison run over two files, into result places that keep nothing.
// Prints the run's time in milliseconds, the process's peak memory and the
// bytes of the lines the run put into the panes (what a window shows) and
// the line total. Built
// for both systems: the Windows one runs under Wine beside the Linux one.

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <string>

#include "comparison/CompareFiles.h"
#include "platform/errors/Exception.h"

namespace {

struct DiscardingPane : comparison::LinePane {
    unsigned long long bytes = 0;  // of the lines appended
    void clear() override {}
    void appendLine(std::string_view line) override { bytes += line.size(); }
};

struct DiscardingText : comparison::TextPlace {
    void setText(std::string_view) override {}
};

struct KeptText : comparison::TextPlace {
    void setText(std::string_view given) override { text = given; }
    std::string text;
};

long peakKibibytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIRST SECOND\n", argv[0]);
        return 2;
    }
    DiscardingPane pane;
    DiscardingText text;
    KeptText lineTotal;
    const comparison::ResultPlaces places{pane, pane, lineTotal, text, pane};
    comparison::TextLineReader first, second;
    const auto start = std::chrono::steady_clock::now();
    try {
        comparison::compareFiles(first, second, argv[1], argv[2], places);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return 1;
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    // The line total last but one, where bench/run looks for it.
    std::printf("%.1f ms, peak %ld KiB, shown %llu bytes, %s lines\n", elapsed.count(), peakKibibytes(), pane.bytes,
                lineTotal.text.c_str());
    return 0;
}
