#pragma once
// One level of undo, as a classic edit control has: the last edit, which
// undoing turns into its reverse, so that undoing again redoes it. Typing
// on, and deleting on with Backspace or Delete, grow the last edit instead
// of starting a new one. Texts keep line breaks as "\n".

#include <string>
#include <string_view>

#include "Document.h"

namespace toolkit::pane {

class Undo {
public:
    enum class Kind { Typing, Deleting, Other };

    bool available() const noexcept { return available_; }
    void forget() noexcept;
    // `removed`, which stood at `start`, was replaced by `inserted`.
    void record(Position start, std::u16string removed, std::u16string inserted, Kind kind);

    // What undoing does: the text from `start` to `end` becomes `text`.
    // Afterwards the record is the step's reverse.
    struct Step {
        Position start;
        Position end;
        std::u16string text;
    };
    Step reverse();

    // Where `text` ends when it stands at `start`.
    static Position endOf(Position start, std::u16string_view text);

private:
    bool available_ = false;
    Kind kind_ = Kind::Other;
    Position start_;
    std::u16string removed_;
    std::u16string inserted_;
};

}  // namespace toolkit::pane
