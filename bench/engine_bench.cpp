// One comparison run over two files, into result places that keep nothing.
// Prints the run's time in milliseconds and the process's peak memory.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "comparison/ComparisonRun.h"
#include "platform/errors/Exception.h"

namespace {

struct DiscardingPane : comparison::LinePane {
    void clear() override {}
    void appendLine(std::string_view) override {}
};

struct DiscardingText : comparison::TextPlace {
    void setText(std::string_view) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIRST SECOND\n", argv[0]);
        return 2;
    }
    DiscardingPane pane;
    DiscardingText text;
    const comparison::ResultPlaces places{pane, pane, text, text, pane};
    comparison::TextLineReader first, second;
    const auto start = std::chrono::steady_clock::now();
    try {
        comparison::runComparison(first, second, argv[1], argv[2], places);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return 1;
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f ms, peak %ld KiB\n", elapsed.count(), usage.ru_maxrss);
    return 0;
}
