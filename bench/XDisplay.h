#pragma once
// The benchmarks' X client, which meets a program's window as a user and a
// window manager do: it watches the window named "Ровнемер" appear and be
// painted (the display's damage reports), reads its pixels, types and
// clicks with the display's test extension, and asks what only the
// window's thread can answer, noting when each answer came: pings as a
// window manager sends them (_NET_WM_PING), and exposures, after which the
// window must show again what a strip of it showed.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// How often the window manager's part pings the window.
inline constexpr std::chrono::milliseconds kPingEvery{20};

double msBetween(Clock::time_point from, Clock::time_point to);
[[noreturn]] void fail(const char* what);

// The window's pixels, row by row, as 0xRRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
};

class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Waits for the program's window to be mapped; false after `patience`.
    bool waitForWindow(Clock::duration patience);
    Clock::time_point mapped() const { return mapped_; }
    std::optional<Clock::time_point> lastPaint() const { return lastPaint_; }
    void forgetPaints() { lastPaint_.reset(); }
    // How many paints of the window the display reported so far.
    std::size_t paints() const { return paints_; }

    // Takes the events that came, waiting up to `wait` for the first.
    void pump(std::chrono::milliseconds wait);
    // The process that the window's _NET_WM_PID names.
    std::optional<pid_t> windowPid();
    // What the window shows now.
    Picture picture();

    // Gives the window the keyboard's focus.
    void focus();
    // Presses and lets go of the key of `keysym`.
    void key(xcb_keysym_t keysym);
    // Clicks the left button at a place in the window.
    void click(int x, int y);

    // Pings the window now; answers come through pump().
    void ping();
    // The longest a ping waited for its answer, one still unanswered as
    // long as it has waited; and when it was sent.
    double longestPingMs(Clock::time_point& sent) const;
    std::size_t pings() const { return pingsSent_.size(); }

    // Exposes a strip at the window's right edge, where nothing the window
    // shows changes: until the window's thread has answered, the strip
    // shows nothing. One at a time: false while the last is unanswered.
    bool expose();
    // The longest an exposure waited for its strip to be painted again,
    // one still unanswered as long as it has waited.
    double longestExposureMs() const;

private:
    xcb_atom_t atom(const char* name);
    bool named(xcb_window_t window);
    void takeGeometry();
    void take(const xcb_generic_event_t* event, Clock::time_point now);
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym);

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    int width_ = 0;
    int height_ = 0;
    int left_ = 0;  // the window's place on the screen
    int top_ = 0;
    uint8_t damageEvent_ = 0;
    xcb_atom_t protocols_ = 0, ping_ = 0, name_ = 0, pid_ = 0, utf8_ = 0;
    Clock::time_point mapped_;
    std::optional<Clock::time_point> lastPaint_;
    std::size_t paints_ = 0;
    uint32_t pingStamp_ = 0;
    std::vector<Clock::time_point> pingsSent_;
    std::vector<std::optional<Clock::time_point>> pingsAnswered_;
    std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
    xcb_rectangle_t exposed_{};  // on the screen, while an exposure waits
    Clock::time_point exposedAt_;
    bool exposing_ = false;
    double longestExposureMs_ = 0;
};

// The processor time a process has taken, in clock ticks.
long long processorTicks(pid_t pid);
// A figure of /proc/PID/status in KiB, such as "VmRSS:" or "VmHWM:".
long statusKiB(pid_t pid, const char* field);
// The bytes a process has read through the system's calls (rchar).
long long bytesRead(pid_t pid);

// Takes events until nothing has been painted for `quiet`, and, with a
// process, it has taken hardly any processor time for as long (answering
// pings and timers takes a little); pings meanwhile when asked to, every
// kPingEvery, and exposes every fifth time.
void waitUntilQuiet(Display& display, std::chrono::milliseconds quiet, pid_t idleProcess, bool pinging,
                    Clock::duration patience);

}  // namespace bench
