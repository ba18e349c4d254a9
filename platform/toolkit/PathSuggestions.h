#pragma once
// The suggestions of a path box while the user types: the entries of the
// folder typed so far whose names begin with what follows the last
// separator. The list is a model for the backends, which show it under the
// box and hand it the keys. The box's text stays what the user typed until
// a suggestion is chosen, with the arrow keys and Enter or the mouse.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FolderReader.h"
#include "TypedPath.h"

namespace toolkit {

enum class SuggestionKey { Down, Up, PageDown, PageUp, Enter, Escape };

class PathSuggestions {
public:
    // `keyOf` turns a typed start of a name into what the entries' keys are
    // matched with; `ready` (FolderReader) wakes the window's thread, which
    // then calls listingReady().
    PathSuggestions(PathStyle style, FolderLister lister, std::function<std::string(std::string_view)> keyOf,
                    std::function<void()> ready);

    // The user changed the box's text to `text`: the list follows it. It
    // opens once the folder is read and entries fit.
    void follow(std::string_view text);
    // A folder has been read: the list follows the text it followed last,
    // unless it was closed since.
    void listingReady();
    // Until the next follow().
    void close();
    // Also drops the folders read, so that files made meanwhile show next
    // time: the box gave up the focus.
    void closeAndForget();

    bool isOpen() const { return open_; }
    std::size_t size() const { return open_ ? rows_.size() : 0; }
    // What row `i` shows: the entry's name, a folder's with the separator.
    std::string row(std::size_t i) const;
    // The rows in order; none while the list is closed.
    std::vector<std::string> rows() const;
    std::optional<std::size_t> chosen() const { return chosen_; }
    // Changes whenever the rows are matched anew or cleared: while it stays,
    // row i is the same entry.
    std::uint64_t rowsVersion() const { return rowsVersion_; }

    // How many rows show at once, and the first one shown: the chosen row
    // is always among them.
    void setPage(std::size_t rows);
    std::size_t page() const { return page_; }
    std::size_t top() const { return top_; }
    void scrollTo(std::size_t top);

    struct Answer {
        bool taken = false;                     // the list took the key: the box does not see it
        std::optional<std::string> chosenText;  // the box's text that the user chose
    };
    // A key pressed in the box. Down and Up walk the rows and back to none;
    // Enter chooses the chosen row, or with none closes the list and leaves
    // Enter to the box; Escape closes the list and nothing else.
    Answer pressed(SuggestionKey key);
    // A row clicked: the box's text that it gives. The list closes.
    std::string clicked(std::size_t i);
    // A row chosen without the keys (by assistive technology), as walking
    // there would choose it; a row that is not there chooses nothing.
    void select(std::size_t i);

private:
    std::string textOf(std::size_t i) const;
    const FolderEntry& entryOf(std::size_t i) const { return (*entries_)[rows_[i]]; }
    void choose(std::optional<std::size_t> row);
    void match();

    PathStyle style_;
    std::function<std::string(std::string_view)> keyOf_;
    FolderReader reader_;
    std::string text_;     // the text followed last
    bool wanted_ = false;  // the list is to show once it can
    bool open_ = false;
    std::optional<TypedPath> typed_;                // text_, split
    std::shared_ptr<const FolderEntries> entries_;  // of typed_'s folder
    std::vector<std::uint32_t> rows_;               // the entries that fit, by index
    std::optional<std::size_t> chosen_;
    std::uint64_t rowsVersion_ = 0;
    std::size_t page_ = 8;
    std::size_t top_ = 0;
};

}  // namespace toolkit
