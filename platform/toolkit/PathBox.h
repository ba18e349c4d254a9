#pragma once
// What the peer of a path box does alike on every backend: it keeps the
// box's suggestions, follows the user's edits, takes the keys that walk the
// list and the one that asks for the Open dialog, and reports what the user
// chose. A backend shows the list, tells its keys apart, and opens the
// system's dialog and menu.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Backend.h"
#include "PathSuggestions.h"
#include "SuggestionNews.h"

namespace toolkit {

class PathBox {
public:
    // As PathSuggestions takes them; `events` gets what the user chose.
    PathBox(PeerEvents& events, PathStyle style, FolderLister lister,
            std::function<std::string(std::string_view)> keyOf, std::function<void()> ready);
    virtual ~PathBox() = default;
    PathBox(const PathBox&) = delete;
    PathBox& operator=(const PathBox&) = delete;

    // The user changed the box's text to `text`, in bytes.
    void suggest(std::string_view text);
    std::vector<std::string> suggestions() const { return suggestions_.rows(); }
    bool listOpen() const { return suggestions_.isOpen(); }
    // A key of the list pressed in the box; true when the list took it.
    bool keyPressed(SuggestionKey key);
    // Ctrl+O, or the Open item of the box's menu.
    void fileAsked();
    // A folder has been read, which the list follows while the box takes
    // input. From the event loop, which nothing may leave: without the
    // suggestions where they cannot be had (no memory).
    void listingReady() noexcept;
    // The program set the text, the box was disabled, or its window moved.
    void close();
    // Also drops the folders read, so that what changed meanwhile shows.
    void focusLost();

protected:
    // A row of the list clicked.
    void clicked(std::size_t row);
    // A row chosen by assistive technology, as walking there would.
    void rowSelected(std::size_t row);
    // Shows the list as the suggestions stand, or hides it.
    virtual void refresh() = 0;
    // Tells screen readers what changed in the list, once it shows so.
    virtual void tellReaders(const SuggestionNews& /*news*/) {}
    // Whether the box has the focus and takes input.
    virtual bool takesSuggestions() const = 0;
    // A chosen path has become the box's text.
    virtual void pathChosen() {}

    PathSuggestions suggestions_;

private:
    void chosen(const std::string& text);
    // Shows the list, then tells of it.
    void update(bool boxKeepsFocus = true);

    PeerEvents& events_;
    SuggestionsTold told_;
};

}  // namespace toolkit
