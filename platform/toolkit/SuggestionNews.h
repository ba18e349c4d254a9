#pragma once
// What a screen reader is to hear of a path box's list of suggestions each
// time the list changed. The keyboard's focus stays in the box while the
// user walks the list, so the list tells the reader of the row chosen as
// the one it is to follow (as lists whose items are walked from a box
// do), and hands the reader back to the box once no row is chosen any
// more: without that, the reader would stay on a row that is gone.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "PathSuggestions.h"

namespace toolkit {

struct SuggestionNews {
    bool shown = false;                     // the list came up
    bool hidden = false;                    // the list went
    bool rowsChanged = false;               // other rows, while the list stayed up
    std::optional<std::size_t> chosen{};    // a row chosen anew: the reader follows it
    std::optional<std::size_t> unchosen{};  // the row chosen before, when none is now among the same rows
    bool backToBox = false;                 // the reader followed a row and is to follow the box again

    bool operator==(const SuggestionNews&) const = default;
};

class SuggestionsTold {
public:
    // The news since the last call, for the suggestions as they stand now.
    // `boxKeepsFocus` false: the keyboard's focus is leaving the box, and the
    // reader follows it wherever it goes, not back to the box.
    SuggestionNews after(const PathSuggestions& suggestions, bool boxKeepsFocus);

private:
    bool shown_ = false;
    std::optional<std::size_t> chosen_;
    std::uint64_t rowsVersion_ = 0;
    bool followsRow_ = false;  // the reader was told to follow a row
};

}  // namespace toolkit
