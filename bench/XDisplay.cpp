/*
 * Drives one X window from outside through XCB: finds it by its title, feeds it keys and clicks,
 * reads its pixels, and times its paints, ping answers and answers to exposures. Events are taken
 * only in pump(), which hands each to take(), so the window, its geometry and the noted paints and
 * answers stand still until a caller pumps. waitForWindow() has to succeed before anything that
 * addresses the window. At the end come readers of a process's counters in /proc, which
 * waitUntilQuiet() joins with the paints to tell when the window rests.
 */
#include "XDisplay.h"

#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

namespace {

constexpr char kTitle[] = "Ровнемер";
constexpr int kExposedMargin = 8;  // pixels around an exposed strip that its answer may paint

// Rectangles that only share an edge do not meet: one at x 0 of width 4 and one at x 4 are apart.
bool meets(const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
    return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}

// Whether `a` lies within `b` grown by `margin` on every side.
bool within(const xcb_rectangle_t& a, const xcb_rectangle_t& b, int margin) {
    // With a margin of 8, a strip of 4 by 8 pixels admits an area of at most 20 by 24.
    return a.x >= b.x - margin && a.y >= b.y - margin && a.x + a.width <= b.x + b.width + margin &&
           a.y + a.height <= b.y + b.height + margin;
}

}  // namespace

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Ends the program, so callers go on without a check of their own, as picture() does after a null
// reply.
void fail(const char* what) {
    std::fprintf(stderr, "display_bench: %s\n", what);
    std::exit(1);
}

Display::Display() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) fail("no display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Maps, and the answers to pings, which go to the root window for
    // those who select its structure or its children's.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) fail("the display has no damage extension");
    damageEvent_ = damage->first_event;
    // The extension wants its version agreed before its other requests; the reply itself is not
    // needed.
    std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    // Raw rectangles come as one event for each change, with nothing to acknowledge. Damage is
    // watched on the root, so it covers the windows in it and its areas are in root coordinates.
    xcb_damage_create(connection_, xcb_generate_id(connection_), root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    protocols_ = atom("WM_PROTOCOLS");
    ping_ = atom("_NET_WM_PING");
    name_ = atom("_NET_WM_NAME");
    pid_ = atom("_NET_WM_PID");
    utf8_ = atom("UTF8_STRING");
    xcb_flush(connection_);
}

Display::~Display() { xcb_disconnect(connection_); }

// The window is known by its map event, so the Display has to be made before the program is
// started; a window already mapped is not found.
bool Display::waitForWindow(Clock::duration patience) {
    const Clock::time_point until = Clock::now() + patience;
    while (!window_ && Clock::now() < until) pump(std::chrono::milliseconds(5));
    return window_ != 0;
}

void Display::pump(std::chrono::milliseconds wait) {
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            if (xcb_connection_has_error(connection_)) fail("the display went away");
            // The time is looked at only once the queue is empty, so even a wait of zero takes
            // everything that has already come.
            if (Clock::now() >= until) return;
            usleep(500);
            continue;
        }
        // The time is that of taking the event here, so a caller that pumps late gets late times
        // for paints and answers.
        take(event, Clock::now());
        std::free(event);
    }
}

// Empty unless the property holds exactly one 32-bit value; runStress then falls back on the
// process it started.
std::optional<pid_t> Display::windowPid() {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window_, pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<pid_t> pid;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

Picture Display::picture() {
    Picture picture;
    auto* reply = xcb_get_image_reply(connection_,
                                      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0,
                                                    static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), ~0u),
                                      nullptr);
    // The server refuses the request when the area is not wholly within the window, as when it
    // shrank since its geometry was last taken.
    if (!reply) fail("the window's pixels could not be read");
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Four bytes for each pixel are expected: 800 by 600 has to give 1,920,000.
    if (static_cast<std::size_t>(xcb_get_image_data_length(reply)) != count * 4)
        fail("the window is not in true colour");
    picture.width = width_;
    picture.height = height_;
    picture.pixels.resize(count);
    std::memcpy(picture.pixels.data(), xcb_get_image_data(reply), count * 4);
    // The top byte is no colour and may hold anything; cleared, it lets pictures be compared whole
    // and pixels be matched with constants such as 0xFF00FF.
    for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
    std::free(reply);
    return picture;
}

void Display::focus() {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    // Moves the pointer to the middle of the window, two pixels above its bottom edge: for 800 by
    // 600 at (100, 50) that is (500, 648) on the root.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<int16_t>(left_ + width_ / 2), static_cast<int16_t>(top_ + height_ - 2), 0);
    xcb_flush(connection_);
}

// The key goes to whatever holds the focus, so focus() comes first. No modifier is pressed with
// it.
void Display::key(xcb_keysym_t keysym) {
    const xcb_keycode_t code = keycodeOf(keysym);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
}

// Takes the position within the window and adds the window's place, since the fake motion is in
// root coordinates. The motion goes first because the button acts where the pointer is.
void Display::click(int x, int y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(left_ + x),
                        static_cast<int16_t>(top_ + y), 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
}

void Display::ping() {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = protocols_;
    message.data.data32[0] = ping_;
    // The stamp ties an answer to its ping: take() looks for ping n at index n - 1, so each stamp
    // needs exactly one entry in pingsSent_.
    message.data.data32[1] = ++pingStamp_;
    message.data.data32[2] = window_;
    pingsSent_.push_back(Clock::now());
    // With an empty event mask the message goes to the client that created the window.
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

// A ping without an answer counts as waiting until now, so a hung window shows up as a long time.
// With no pings the result is 0 and `sent` is left alone.
double Display::longestPingMs(Clock::time_point& sent) const {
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

bool Display::expose() {
    // One exposure at a time: a new one would overwrite the start of the one still waiting.
    if (exposing_) return false;
    const int16_t x = static_cast<int16_t>(width_ - 4);
    const int16_t y = static_cast<int16_t>(height_ / 2);
    // Kept in root coordinates to be compared with damage: for 800 by 600 at (100, 50) the strip
    // is at (796, 300) in the window and at (896, 350) here.
    exposed_ = {static_cast<int16_t>(left_ + x), static_cast<int16_t>(top_ + y), 4, 8};
    exposedAt_ = Clock::now();
    exposing_ = true;
    // The 1 asks for an Expose event, which makes the program paint the strip again.
    xcb_clear_area(connection_, 1, window_, x, y, 4, 8);
    xcb_flush(connection_);
    return true;
}

double Display::longestExposureMs() const {
    // An exposure still unanswered counts with its time so far.
    return std::max(longestExposureMs_, exposing_ ? msBetween(exposedAt_, Clock::now()) : 0.0);
}

xcb_atom_t Display::atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

bool Display::named(xcb_window_t window) {
    // Reads at most 64 units of four bytes. A property of another type comes back without a value,
    // so its window does not match.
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

// Asks the server instead of using the configure event, whose position is relative to the parent,
// which may be a window manager's frame. Without a reply the former values stay.
void Display::takeGeometry() {
    auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
    if (geometry) {
        width_ = geometry->width;
        height_ = geometry->height;
    }
    std::free(geometry);
    auto* place = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr);
    if (place) {
        left_ = place->dst_x;
        top_ = place->dst_y;
    }
    std::free(place);
}

void Display::take(const xcb_generic_event_t* event, Clock::time_point now) {
    // Drops the bit that marks events sent by clients, which the answers to pings carry.
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAP_NOTIFY && !window_) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (named(map->window)) {
            window_ = map->window;
            mapped_ = now;
            takeGeometry();
        }
    } else if (type == XCB_CONFIGURE_NOTIFY && window_ &&
               reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window_) {
        takeGeometry();
    } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY && window_ && width_) {
        const xcb_rectangle_t& area = reinterpret_cast<const xcb_damage_notify_event_t*>(event)->area;
        // The first damage to touch the strip ends the exposure. If it reaches beyond the margin,
        // it goes on to count as a paint as well.
        if (exposing_ && meets(area, exposed_)) {
            longestExposureMs_ = std::max(longestExposureMs_, msBetween(exposedAt_, now));
            exposing_ = false;
            // The strip painted again is the answer, no paint of the window's own.
            if (within(area, exposed_, kExposedMargin)) return;
        }
        if (meets(area, {static_cast<int16_t>(left_), static_cast<int16_t>(top_), static_cast<uint16_t>(width_),
                         static_cast<uint16_t>(height_)})) {
            lastPaint_ = now;
            ++paints_;
        }
    } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
        const uint32_t stamp = answer->data.data32[1];
        // An answer is the ping sent back with the root as its window. The stamp comes from
        // another program, so it is held to the range of pings sent before it serves as an index.
        if (answer->window == root_ && answer->data.data32[0] == ping_ && stamp >= 1 && stamp <= pingsSent_.size()) {
            // Answers may leave gaps: after 1 and 3, the entry for 2 stays empty and
            // longestPingMs() treats it as unanswered.
            if (pingsAnswered_.size() < stamp) pingsAnswered_.resize(stamp);
            if (!pingsAnswered_[stamp - 1]) pingsAnswered_[stamp - 1] = now;
        }
    }
}

// Looks only at the first keysym of each key, the one without Shift, so 'b' is found but 'B' is
// not. Zero can mean "not found" because X keycodes start at 8.
xcb_keycode_t Display::keycodeOf(xcb_keysym_t keysym) {
    if (const auto known = keycodes_.find(keysym); known != keycodes_.end()) return known->second;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* mapping = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!mapping) fail("no keyboard mapping");
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && !found; ++code)
        if (keysyms[code * mapping->keysyms_per_keycode] == keysym)
            found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
    std::free(mapping);
    if (!found) fail("a key is missing from the keyboard");
    keycodes_[keysym] = found;
    return found;
}

// `field` is matched as the start of a line and should include its colon: "VmRSS:" on a line with
// 1234 kB gives 1234. Gives -1 without such a line or process.
long statusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

long long processorTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold blanks and parentheses, so fields
    // are counted from the last one: in "12 (a b) c) S 1" the text goes on at "S", field 3.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atoll(field.c_str());  // utime, stime
    return ticks;
}

// rchar counts what read calls returned, from the page cache and pipes too, so a file handed over
// through a FIFO counts like one on disk.
long long bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string line;
    while (std::getline(io, line))
        if (line.rfind("rchar:", 0) == 0) return std::atoll(line.c_str() + 6);
    return -1;
}

// Returns only once the window is at rest: painted at least once, not painted for `quiet`, and, if
// a process is given, that process nearly idle for as long. Running out of patience ends the
// program.
void waitUntilQuiet(Display& display, std::chrono::milliseconds quiet, pid_t idleProcess, bool pinging,
                    Clock::duration patience) {
    const Clock::time_point until = Clock::now() + patience;
    Clock::time_point nextPing = Clock::now();
    int probes = 0;
    std::vector<std::pair<Clock::time_point, long long>> ticks;          // the process's, every tenth of a second
    // 1500 ms allows 6 ticks, which is 60 ms of work; 300 ms allows 1.
    const long long mostTicks = quiet / std::chrono::milliseconds(250);  // 4% of one processor, in ticks of 10 ms
    while (Clock::now() < until) {
        display.pump(std::chrono::milliseconds(2));
        const Clock::time_point now = Clock::now();
        if (pinging && now >= nextPing) {
            display.ping();
            // The answer to this probe is left out of lastPaint() when it stays near the strip, so
            // probing does not itself keep the window from resting.
            if (++probes % 5 == 0) display.expose();
            nextPing = now + kPingEvery;
        }
        bool idle = true;
        if (idleProcess) {
            if (ticks.empty() || now - ticks.back().first >= std::chrono::milliseconds(100))
                ticks.emplace_back(now, processorTicks(idleProcess));
            // The newest sample that is at least `quiet` old. Until there is one the process does
            // not count as idle, so the wait lasts at least that long.
            const auto since =
                std::find_if(ticks.rbegin(), ticks.rend(), [&](const auto& t) { return now - t.first >= quiet; });
            idle = since != ticks.rend() && ticks.back().second - since->second <= mostTicks;
        }
        const auto painted = display.lastPaint();
        if (painted && now - *painted >= quiet && idle) return;
    }
    fail("the window did not come to rest");
}

}  // namespace bench
