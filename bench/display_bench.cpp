// Measures a program's window from outside, through the X display, as a
// user meets it: an X client of its own starts the program, watches its
// window appear and be painted (the display's damage reports), types with
// the display's test extension, pings it as a window manager does and reads
// its memory from /proc. Two measurements:
//   display_bench start COMMAND...   the start-up: from starting the command
//       until its window is mapped, and until it is painted (its last paint
//       before a quiet spell); then the program is ended.
//   display_bench run COMMAND...     a comparison run: COMMAND opens the
//       window with the first path, FOLDER/a, in the first box and the focus
//       in the second; the second path is typed as FOLDER/b (End, BackSpace,
//       "b"), Enter goes to the compare button, and the Enter that presses
//       it is timed until the window's last paint, while pings go every
//       20 ms. Prints the time first, which bench/run reads, then the
//       process's memory before the Enter and at its peak, the longest ping
//       answer and the start-up figures.
// The window is the one named "Ровнемер"; the process is the one its
// _NET_WM_PID names (under Wine not the command's own), else the command.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kTitle[] = "Ровнемер";
constexpr milliseconds kStartQuiet{300};  // no paint for this long: the window is painted
constexpr milliseconds kRunQuiet{1500};   // and after a run, with the process idle
constexpr milliseconds kPingEvery{20};
constexpr milliseconds kKeyGap{150};  // Wine may miss keys sent back to back

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "display_bench: %s\n", what);
    std::exit(1);
}

// A figure of /proc/PID/status in KiB, such as "VmRSS:" or "VmHWM:".
long statusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// The processor time the process has taken, in clock ticks.
long long processorTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atoll(field.c_str());  // utime, stime
    return ticks;
}

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) fail("no display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Maps, and the answers to pings, which go to the root window for
        // those who select its structure or its children's.
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) fail("the display has no damage extension");
        damageEvent_ = damage->first_event;
        std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        xcb_damage_create(connection_, xcb_generate_id(connection_), root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        protocols_ = atom("WM_PROTOCOLS");
        ping_ = atom("_NET_WM_PING");
        name_ = atom("_NET_WM_NAME");
        pid_ = atom("_NET_WM_PID");
        utf8_ = atom("UTF8_STRING");
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    // Waits for the program's window to be mapped; false after `patience`.
    bool waitForWindow(Clock::duration patience) {
        const Clock::time_point until = Clock::now() + patience;
        while (!window_ && Clock::now() < until) pump(milliseconds(5));
        return window_ != 0;
    }
    Clock::time_point mapped() const { return mapped_; }
    std::optional<Clock::time_point> lastPaint() const { return lastPaint_; }
    void forgetPaints() { lastPaint_.reset(); }

    // Takes the events that came, waiting up to `wait` for the first.
    void pump(milliseconds wait) {
        const Clock::time_point until = Clock::now() + wait;
        for (;;) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                if (xcb_connection_has_error(connection_)) fail("the display went away");
                if (Clock::now() >= until) return;
                usleep(500);
                continue;
            }
            take(event, Clock::now());
            std::free(event);
        }
    }

    std::optional<pid_t> windowPid() {
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window_, pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<pid_t> pid;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    // Gives the window the keyboard's focus.
    void focus() {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        const xcb_get_geometry_reply_t* geometry = this->geometry();
        if (geometry) {
            xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                                static_cast<int16_t>(left_ + geometry->width / 2),
                                static_cast<int16_t>(top_ + geometry->height - 2), 0);
        }
        xcb_flush(connection_);
    }

    // Presses and lets go of the key of `keysym`.
    void key(xcb_keysym_t keysym) {
        const xcb_keycode_t code = keycodeOf(keysym);
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
    }

    // Pings the window now; answers come through pump().
    void ping() {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = protocols_;
        message.data.data32[0] = ping_;
        message.data.data32[1] = ++pingStamp_;
        message.data.data32[2] = window_;
        pingsSent_.push_back(Clock::now());
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }
    // The longest a ping waited for its answer, one still unanswered as
    // long as it has waited; and when it was sent.
    double longestPingMs(Clock::time_point& sent) const {
        double longest = 0;
        for (std::size_t i = 0; i < pingsSent_.size(); ++i) {
            const Clock::time_point answer =
                i < pingsAnswered_.size() && pingsAnswered_[i] ? *pingsAnswered_[i] : Clock::now();
            if (msBetween(pingsSent_[i], answer) < longest) continue;
            longest = msBetween(pingsSent_[i], answer);
            sent = pingsSent_[i];
        }
        return longest;
    }
    std::size_t pings() const { return pingsSent_.size(); }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    }

    bool named(xcb_window_t window) {
        auto* reply =
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, name_, utf8_, 0, 64), nullptr);
        bool ours = false;
        if (reply) {
            const std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            ours = name == kTitle;
        }
        std::free(reply);
        return ours;
    }

    xcb_get_geometry_reply_t* geometry() {
        std::free(geometry_);
        geometry_ = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr);
        if (place) {
            left_ = place->dst_x;
            top_ = place->dst_y;
        }
        std::free(place);
        return geometry_;
    }

    void take(const xcb_generic_event_t* event, Clock::time_point now) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_MAP_NOTIFY && !window_) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (named(map->window)) {
                window_ = map->window;
                mapped_ = now;
                geometry();
            }
        } else if (type == XCB_CONFIGURE_NOTIFY && window_ &&
                   reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window_) {
            geometry();
        } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY && window_ && geometry_) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const xcb_rectangle_t& area = damage->area;
            if (area.x < left_ + geometry_->width && area.x + area.width > left_ && area.y < top_ + geometry_->height &&
                area.y + area.height > top_)
                lastPaint_ = now;
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            const uint32_t stamp = answer->data.data32[1];
            if (answer->window == root_ && answer->data.data32[0] == ping_ && stamp >= 1 &&
                stamp <= pingsSent_.size()) {
                if (pingsAnswered_.size() < stamp) pingsAnswered_.resize(stamp);
                if (!pingsAnswered_[stamp - 1]) pingsAnswered_[stamp - 1] = now;
            }
        }
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* mapping = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (!mapping) fail("no keyboard mapping");
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t found = 0;
        for (int code = 0; code < count && !found; ++code)
            if (keysyms[code * mapping->keysyms_per_keycode] == keysym)
                found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        std::free(mapping);
        if (!found) fail("a key is missing from the keyboard");
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    xcb_get_geometry_reply_t* geometry_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    uint8_t damageEvent_ = 0;
    xcb_atom_t protocols_ = 0, ping_ = 0, name_ = 0, pid_ = 0, utf8_ = 0;
    Clock::time_point mapped_;
    std::optional<Clock::time_point> lastPaint_;
    uint32_t pingStamp_ = 0;
    std::vector<Clock::time_point> pingsSent_;
    std::vector<std::optional<Clock::time_point>> pingsAnswered_;
};

pid_t startCommand(char** command) {
    const pid_t child = fork();
    if (child < 0) fail("cannot start the command");
    if (child == 0) {
        setpgid(0, 0);
        execvp(command[0], command);
        _exit(127);
    }
    setpgid(child, child);
    return child;
}

void endCommand(pid_t child) {
    kill(-child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        usleep(20'000);
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Takes events until nothing has been painted for `quiet`, and, with a
// process, it has taken hardly any processor time for as long (answering
// pings and timers takes a little); pings meanwhile when asked to.
void waitUntilQuiet(Display& display, milliseconds quiet, pid_t idleProcess, bool pinging, Clock::duration patience) {
    const Clock::time_point until = Clock::now() + patience;
    Clock::time_point nextPing = Clock::now();
    std::vector<std::pair<Clock::time_point, long long>> ticks;  // the process's, every tenth of a second
    const long long mostTicks = quiet / milliseconds(250);       // 4% of one processor, in ticks of 10 ms
    while (Clock::now() < until) {
        display.pump(milliseconds(2));
        const Clock::time_point now = Clock::now();
        if (pinging && now >= nextPing) {
            display.ping();
            nextPing = now + kPingEvery;
        }
        bool idle = true;
        if (idleProcess) {
            if (ticks.empty() || now - ticks.back().first >= milliseconds(100))
                ticks.emplace_back(now, processorTicks(idleProcess));
            const auto since =
                std::find_if(ticks.rbegin(), ticks.rend(), [&](const auto& t) { return now - t.first >= quiet; });
            idle = since != ticks.rend() && ticks.back().second - since->second <= mostTicks;
        }
        const auto painted = display.lastPaint();
        if (painted && now - *painted >= quiet && idle) return;
    }
    fail("the window did not come to rest");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "run") != 0)) {
        std::fprintf(stderr, "usage: %s start COMMAND...\n       %s run COMMAND...\n", argv[0], argv[0]);
        return 2;
    }
    const bool run = std::strcmp(argv[1], "run") == 0;
    Display display;
    const Clock::time_point started = Clock::now();
    const pid_t child = startCommand(argv + 2);
    if (!display.waitForWindow(std::chrono::seconds(60))) fail("no window came");
    waitUntilQuiet(display, kStartQuiet, 0, false, std::chrono::seconds(60));
    const double mappedMs = msBetween(started, display.mapped());
    const double paintedMs = msBetween(started, *display.lastPaint());
    if (!run) {
        std::printf("%.1f ms to the painted window, %.1f ms to its mapping\n", paintedMs, mappedMs);
        endCommand(child);
        return 0;
    }

    const pid_t program = display.windowPid().value_or(child);
    display.focus();
    for (const xcb_keysym_t keysym :
         {0xff57u /* End */, 0xff08u /* BackSpace */, xcb_keysym_t{'b'}, 0xff0du /* Return */}) {
        display.pump(kKeyGap);
        display.key(keysym);
    }
    waitUntilQuiet(display, kStartQuiet, program, false, std::chrono::seconds(60));
    display.pump(kKeyGap);

    const long beforeKiB = statusKiB(program, "VmRSS:");
    display.forgetPaints();
    const Clock::time_point pressed = Clock::now();
    display.key(0xff0d);  // Enter on the compare button
    waitUntilQuiet(display, kRunQuiet, program, true, std::chrono::minutes(5));
    const double runMs = msBetween(pressed, *display.lastPaint());
    const long peakKiB = statusKiB(program, "VmHWM:");
    Clock::time_point longestSent = pressed;
    const double longestPingMs = display.longestPingMs(longestSent);
    std::printf(
        "%.1f ms from Enter to the last paint; memory before %ld KiB, peak %ld KiB; longest ping answer %.1f ms"
        " (of %zu, sent %.0f ms after the Enter); start-up %.1f ms to the painted window, %.1f ms to its mapping\n",
        runMs, beforeKiB, peakKiB, longestPingMs, display.pings(), msBetween(pressed, longestSent), paintedMs,
        mappedMs);
    endCommand(child);
    return 0;
}
