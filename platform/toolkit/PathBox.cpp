/*
 * Passes the user's edits, keys and clicks to suggestions_, and after each change calls update(),
 * which has the backend redraw the list before screen readers hear of it. A choice made by key or
 * click ends in chosen(), which reports the text to events_ and then calls pathChosen().
 */
#include "PathBox.h"

namespace toolkit {

PathBox::PathBox(PeerEvents& events, PathStyle style, FolderLister lister,
                 std::function<std::string(std::string_view)> keyOf, std::function<void()> ready)
    : suggestions_(style, std::move(lister), std::move(keyOf), std::move(ready)), events_(events) {}

void PathBox::suggest(std::string_view text) {
    suggestions_.follow(text);
    update();
}

bool PathBox::keyPressed(SuggestionKey key) {
    const PathSuggestions::Answer answer = suggestions_.pressed(key);
    update();
    if (answer.chosenText) chosen(*answer.chosenText);
    return answer.taken;
}

void PathBox::fileAsked() {
    close();
    events_.peerFileAsked();
}

void PathBox::listingReady() noexcept {
    try {
        if (!takesSuggestions()) return;
        suggestions_.listingReady();
        update();
    } catch (...) {
        // Closing redraws the list and may throw as well; an exception leaving this noexcept
        // method would end the program.
        try {
            close();
        } catch (...) {}
    }
}

void PathBox::close() {
    suggestions_.close();
    update();
}

void PathBox::focusLost() {
    suggestions_.closeAndForget();
    update(false);
}

void PathBox::clicked(std::size_t row) { chosen(suggestions_.clicked(row)); }

void PathBox::rowSelected(std::size_t row) {
    suggestions_.select(row);
    update();
}

void PathBox::update(bool boxKeepsFocus) {
    refresh();
    tellReaders(told_.after(suggestions_, boxKeepsFocus));
}

void PathBox::chosen(const std::string& text) {
    // The suggestions are closed by now, so the list is hidden before the handler of the event
    // runs.
    update();
    events_.peerPathChosen(text);
    pathChosen();
}

}  // namespace toolkit
