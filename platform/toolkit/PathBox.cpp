#include "PathBox.h"

namespace toolkit {

PathBox::PathBox(PeerEvents& events, PathStyle style, FolderLister lister,
                 std::function<std::string(std::string_view)> keyOf, std::function<void()> ready)
    : suggestions_(style, std::move(lister), std::move(keyOf), std::move(ready)), events_(events) {}

void PathBox::suggest(std::string_view text) {
    suggestions_.follow(text);
    refresh();
}

bool PathBox::keyPressed(SuggestionKey key) {
    const PathSuggestions::Answer answer = suggestions_.pressed(key);
    refresh();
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
        refresh();
    } catch (...) {
        try {
            close();
        } catch (...) {
        }
    }
}

void PathBox::close() {
    suggestions_.close();
    refresh();
}

void PathBox::focusLost() {
    suggestions_.closeAndForget();
    refresh();
}

void PathBox::clicked(std::size_t row) { chosen(suggestions_.clicked(row)); }

void PathBox::chosen(const std::string& text) {
    refresh();
    events_.peerPathChosen(text);
    pathChosen();
}

}  // namespace toolkit
