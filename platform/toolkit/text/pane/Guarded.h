#pragma once
// How a shell runs its event handling around the core: nothing that the
// core raises may unwind through the toolkit, and what failed is reported,
// from the event loop, as the user can bear it.

#include <exception>
#include <type_traits>

namespace toolkit::pane {

// When a failure is reported: one of the user's action each time; one of
// showing the text (painting, laying out, scrolling), which would come back
// at every paint, once until the content changes; none while a report is on
// its way.
class FailureReports {
public:
    // Whether to report this failure; if so, its report is on its way.
    bool take(bool ofShowing) noexcept {
        if (pending_ || (ofShowing && showingReported_)) return false;
        if (ofShowing) showingReported_ = true;
        pending_ = true;
        return true;
    }
    void delivered() noexcept { pending_ = false; }
    void contentChanged() noexcept { showingReported_ = false; }

private:
    bool pending_ = false;
    bool showingReported_ = false;
};

// Runs `handling` and then `follow` (the shell catching up with the core);
// what either raises goes to `failed`, after which the shell catches up all
// the same, as far as it can. Gives what `handling` gave, or a value-
// initialised one when it failed.
template <class Handling, class Follow, class Failed>
auto runGuarded(Handling&& handling, Follow&& follow, Failed&& failed) noexcept {
    using Result = std::invoke_result_t<Handling&>;
    const auto run = [&] {
        try {
            if constexpr (std::is_void_v<Result>) {
                handling();
                follow();
                return;
            } else {
                Result result = handling();
                follow();
                return result;
            }
        } catch (...) {
            failed(std::current_exception());
        }
        try {
            follow();
        } catch (...) {
            // The pane shows what it has; the failure is reported already.
        }
        if constexpr (!std::is_void_v<Result>) return Result{};
    };
    return run();
}

// What both shells do alike around the core: each piece of a native event's
// handling runs guarded, the shell follows the core afterwards, and a
// failure is reported as FailureReports allows, from the shell's event loop.
// `Handled` is what a shell's handlers answer the system (void where they
// answer nothing); a handling that gives nothing answers a value-initialised
// one.
template <class Handled>
class Shell {
public:
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

protected:
    Shell() = default;
    virtual ~Shell() = default;

    // Runs one piece of an event's handling, then follow(). A failure of
    // the user's action is reported each time; one of showing or reading
    // the text (ofShowing), which would come back at every paint, once
    // until the content changes.
    template <class Handling>
    Handled guarded(Handling handling, bool ofShowing = false) noexcept {
        const auto catchUp = [this] { follow(); };
        const auto report = [this, ofShowing](std::exception_ptr error) { failed(error, ofShowing); };
        if constexpr (std::is_void_v<Handled>) {
            runGuarded(handling, catchUp, report);
        } else if constexpr (std::is_void_v<std::invoke_result_t<Handling&>>) {
            runGuarded(handling, catchUp, report);
            return Handled{};
        } else {
            return static_cast<Handled>(runGuarded(handling, catchUp, report));
        }
    }
    template <class Handling>
    Handled guardedShowing(Handling handling) noexcept {
        return guarded(handling, true);
    }
    void failed(std::exception_ptr error, bool ofShowing) noexcept {
        if (failures_.take(ofShowing)) reportFromLoop(error);
    }
    // The report that reportFromLoop sent on its way has been made.
    void reportDelivered() noexcept { failures_.delivered(); }
    // The content was replaced or grew: a failure of showing it is news again.
    void contentChanged() noexcept { failures_.contentChanged(); }

    // The shell catches up with the core: after every call, it reads the
    // core's changes and follows them.
    virtual void follow() = 0;
    // Gets `error` reported from the shell's event loop (a box shown from
    // inside a paint or a key would run its own loop there), and then
    // calls reportDelivered().
    virtual void reportFromLoop(std::exception_ptr error) noexcept = 0;

private:
    FailureReports failures_;
};

}  // namespace toolkit::pane
