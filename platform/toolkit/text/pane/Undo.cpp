/*
 * Holds the last edit as a start place and two texts, and works out its end with endOf() when
 * needed: to see whether a new edit touches it, and to build a step.
 */
#include "Undo.h"

#include <utility>

namespace toolkit::pane {

void Undo::forget() noexcept {
    available_ = false;
    kind_ = Kind::Other;
    removed_ = {};
    inserted_ = {};
}

Position Undo::endOf(Position start, std::u16string_view text) {
    const std::size_t lastBreak = text.rfind(u'\n');
    if (lastBreak == std::u16string_view::npos) return {start.line, start.column + text.size()};
    std::size_t breaks = 0;
    for (const char16_t unit : text) breaks += unit == u'\n';
    return {start.line + breaks, text.size() - lastBreak - 1};
}

void Undo::record(Position start, std::u16string removed, std::u16string inserted, Kind kind) {
    if (available_ && kind == kind_) {
        if (kind == Kind::Typing && removed.empty() && start == endOf(start_, inserted_)) {
            inserted_ += inserted;
            return;
        }
        if (kind == Kind::Deleting && inserted.empty() && inserted_.empty()) {
            if (endOf(start, removed) == start_) {  // Backspace on
                removed_.insert(0, removed);
                start_ = start;
                return;
            }
            if (start == start_) {  // Delete on
                // Deleting forward leaves the start where it was, so the newly removed text
                // follows the earlier.
                removed_ += removed;
                return;
            }
        }
    }
    available_ = true;
    kind_ = kind;
    start_ = start;
    removed_ = std::move(removed);
    inserted_ = std::move(inserted);
}

Undo::Step Undo::reverse() {
    Step step{start_, endOf(start_, inserted_), removed_};
    std::swap(removed_, inserted_);
    // Neither growing case takes Other, so later typing cannot join a reversed edit.
    kind_ = Kind::Other;
    return step;
}

}  // namespace toolkit::pane
