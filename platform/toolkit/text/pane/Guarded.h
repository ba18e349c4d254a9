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

}  // namespace toolkit::pane
