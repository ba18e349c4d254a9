#include "RunsStress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "XDisplay.h"

namespace bench {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kRest{1500};  // the window at rest after a pair's first run
constexpr milliseconds kPatience{10'000};
constexpr std::size_t kMostMissed = 20;  // then the rest would only take their patience each
constexpr std::uint32_t kStatusColour = 0xFF00FF;
constexpr std::size_t kMostSlowBytes = 64 * 1024;  // what a FIFO holds without a reader

// Keys by their X names.
constexpr xcb_keysym_t kTab = 0xff09, kEnd = 0xff57, kBackSpace = 0xff08, kReturn = 0xff0d;

struct Pair {
    std::string first;
    std::string second;
    bool slow = false;
    std::string firstBytes;  // of a slow pair, handed over through the FIFO
    long long firstSize = 0;
    Picture end;  // the window after the pair's first run
};

struct Options {
    int count = 0;
    std::filesystem::path folder;
    std::vector<Pair> pairs;
    char** command = nullptr;
};

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.count = std::atoi(argv[0]);
    options.folder = argv[1];
    int i = 2;
    while (i < argc && std::strcmp(argv[i], "--") != 0) {
        Pair pair;
        pair.slow = std::strcmp(argv[i], "--slow") == 0;
        if (pair.slow) ++i;
        if (i + 1 >= argc) return false;
        pair.first = argv[i];
        pair.second = argv[i + 1];
        i += 2;
        std::error_code error;
        pair.firstSize = static_cast<long long>(std::filesystem::file_size(pair.first, error));
        if (error) fail("a pair's first file cannot be read");
        if (pair.slow) {
            pair.firstBytes = contentOf(pair.first);
            if (pair.firstBytes.size() > kMostSlowBytes) fail("a slow pair's first file is over 64 KiB");
        }
        options.pairs.push_back(std::move(pair));
    }
    if (i + 1 >= argc || options.count < 1 || options.pairs.empty()) return false;
    options.command = argv + i + 1;
    return true;
}

// A rectangle of a picture, the right and bottom edges outside.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the status label shows: it alone has its colour.
Box statusBox(const Picture& picture) {
    Box box{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) == kStatusColour)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    if (box.right <= box.left) fail("the status label is not to be seen");
    return box;
}

bool sameIn(const Picture& a, const Picture& b, const Box& box) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

void relink(const std::filesystem::path& link, const std::filesystem::path& target) {
    const std::filesystem::path made = link.string() + ".new";
    std::filesystem::remove(made);
    std::filesystem::create_symlink(target, made);
    std::filesystem::rename(made, link);
}

// Where a picture differs from what it should be, on the standard error.
void tellDifference(const Picture& shown, const Picture& expected) {
    if (shown.width != expected.width || shown.height != expected.height) {
        std::printf("  the window is %dx%d instead of %dx%d\n", shown.width, shown.height, expected.width,
                    expected.height);
        return;
    }
    Box box{shown.width, shown.height, 0, 0};
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.at(x, y) != expected.at(x, y))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    std::printf("  it differs from the pair's end between (%d, %d) and (%d, %d)\n", box.left, box.top, box.right,
                box.bottom);
}

class Stress {
public:
    Stress(Display& display, pid_t program, Options& options)
        : display_(display), program_(program), options_(options), fifo_(options.folder / "fifo") {
        std::filesystem::remove(fifo_);
        if (mkfifo(fifo_.c_str(), 0600) != 0) fail("no FIFO for the slow pairs");
    }
    ~Stress() { std::filesystem::remove(fifo_); }

    // The window with its results cleared, as it shows at the start.
    void takeCleared() {
        cleared_ = display_.picture();
        status_ = statusBox(cleared_);
        clickX_ = (status_.left + status_.right) / 2;
        clickY_ = (status_.top + status_.bottom) / 2;
    }

    // The first run of each pair, waited out until the window rests; a
    // slow pair's reads its file, and ends before it would turn slow, as if
    // it had held the window's thread.
    void takeEnds() {
        for (std::size_t i = 0; i < options_.pairs.size(); ++i) {
            Pair& pair = options_.pairs[i];
            startRun(pair, 0, false);
            waitUntilQuiet(display_, kRest, program_, true, std::chrono::minutes(2));
            pair.end = display_.picture();
            if (sameIn(pair.end, cleared_, status_) || !sameIn(pair.end, options_.pairs[0].end, status_))
                fail("a pair's first run did not end with the status of an end");
        }
    }

    // The runs after the first of each pair, until too many were missed.
    void runAll() {
        for (int run = 0; run < options_.count && missed_ < kMostMissed; ++run) {
            Pair& pair = options_.pairs[static_cast<std::size_t>(run) % options_.pairs.size()];
            const milliseconds slowAfter(470 + run * 13 % 70);
            const long long before = startRun(pair, run, pair.slow);
            const Clock::time_point pressed = Clock::now();
            const milliseconds clickAt(run * 37 % 90);
            const milliseconds keyAt(run * 53 % 120);
            bool clicked = false;
            bool keyed = false;
            const bool shown = waitFor([&] { return display_.picture() == pair.end; },
                                       [&] {
                                           const Clock::time_point now = Clock::now();
                                           if (!clicked && now - pressed >= clickAt)
                                               clicked = (display_.click(clickX_, clickY_), true);
                                           if (!keyed && now - pressed >= keyAt) keyed = (display_.key('x'), true);
                                           if (pair.slow && now - pressed >= slowAfter) handOver();
                                       });
            handOver();
            if (shown) continue;
            if (bytesRead(program_) - before >= pair.firstSize) {
                ++missed_;
                std::printf("run %d: its end was not shown\n", run);
                tellDifference(display_.picture(), pair.end);
            } else {
                ++notStarted_;
                std::printf("run %d: it did not start\n", run);
            }
        }
    }

    std::size_t missed() const { return missed_; }
    std::size_t notStarted() const { return notStarted_; }

private:
    // Links the pair, clears the results as a user does and presses the
    // compare button; the bytes the process had read before.
    long long startRun(Pair& pair, int run, bool slow) {
        relink(options_.folder / "a", slow ? fifo_ : std::filesystem::path(pair.first));
        relink(options_.folder / "b", pair.second);
        const milliseconds gap(5 + run * 7 % 30);
        display_.click(clickX_, clickY_);
        for (const xcb_keysym_t key : {kTab, kTab, kEnd, kBackSpace, xcb_keysym_t{'b'}}) {
            display_.key(key);
            serve(gap);
        }
        if (!waitFor([&] { return sameIn(display_.picture(), cleared_, status_); }, [] {}))
            fail("the window did not show its results cleared");
        display_.key(kReturn);
        serve(gap);
        if (slow) {
            writer_ = open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
            if (writer_ < 0) fail("the FIFO cannot be opened");
            pending_ = &pair.firstBytes;
        }
        const long long before = bytesRead(program_);
        display_.key(kReturn);
        return before;
    }

    // Hands a slow pair's first file over, and ends it.
    void handOver() {
        if (writer_ < 0) return;
        if (write(writer_, pending_->data(), pending_->size()) != static_cast<ssize_t>(pending_->size()))
            fail("the FIFO took less than it was given");
        close(writer_);
        writer_ = -1;
    }

    // Takes the display's events and pings for `time`.
    void serve(milliseconds time) {
        const Clock::time_point until = Clock::now() + time;
        do {
            display_.pump(milliseconds(1));
            if (Clock::now() >= nextPing_) {
                display_.ping();
                nextPing_ = Clock::now() + kPingEvery;
            }
        } while (Clock::now() < until);
    }

    // Serves the display until `done` holds, asked again after each paint;
    // `meanwhile` runs as time goes. False after the patience.
    bool waitFor(const std::function<bool()>& done, const std::function<void()>& meanwhile) {
        const Clock::time_point until = Clock::now() + kPatience;
        std::size_t seen = display_.paints();
        if (done()) return true;
        while (Clock::now() < until) {
            serve(milliseconds(2));
            meanwhile();
            if (display_.paints() == seen) continue;
            seen = display_.paints();
            if (done()) return true;
        }
        return done();
    }

    Display& display_;
    const pid_t program_;
    Options& options_;
    const std::filesystem::path fifo_;
    Picture cleared_;
    Box status_;
    int clickX_ = 0;
    int clickY_ = 0;
    int writer_ = -1;  // the FIFO's, while a slow pair's first file waits to be handed over
    const std::string* pending_ = nullptr;
    Clock::time_point nextPing_ = Clock::now();
    std::size_t missed_ = 0;
    std::size_t notStarted_ = 0;
};

}  // namespace

int runStress(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: display_bench runs %s\n", kRunsUsage);
        return 2;
    }
    const Clock::time_point started = Clock::now();
    relink(options.folder / "a", options.pairs[0].first);
    relink(options.folder / "b", options.pairs[0].second);
    Display display;
    const pid_t child = startCommand(options.command);
    if (!display.waitForWindow(std::chrono::seconds(60))) fail("no window came");
    const pid_t program = display.windowPid().value_or(child);
    typeSecondPath(display);
    waitUntilQuiet(display, milliseconds(300), program, false, std::chrono::seconds(60));
    Stress stress(display, program, options);
    stress.takeCleared();
    stress.takeEnds();
    stress.runAll();
    Clock::time_point sent;
    const double longestPing = display.longestPingMs(sent);
    std::printf("%zu of %d runs; %zu did not start; longest ping answer %.1f ms; %.0f s in all\n", stress.missed(),
                options.count, stress.notStarted(), longestPing, msBetween(started, Clock::now()) / 1000);
    endCommand(child);
    return 0;
}

}  // namespace bench
