/*
 * Keeps the list of folder entries that fit the typed text, and the chosen row in it. follow()
 * stores the text and match() splits it, asks reader_ for the folder and collects the fitting
 * entries; if the folder is not read yet, listingReady() runs match() again. rows_ holds indexes
 * into entries_, so both are replaced or cleared together.
 */
#include "PathSuggestions.h"

#include <algorithm>

namespace toolkit {

PathSuggestions::PathSuggestions(PathStyle style, FolderLister lister,
                                 std::function<std::string(std::string_view)> keyOf, std::function<void()> ready)
    : style_(style), keyOf_(std::move(keyOf)), reader_(std::move(lister), std::move(ready)) {}

void PathSuggestions::follow(std::string_view text) {
    text_ = text;
    wanted_ = true;
    match();
}

void PathSuggestions::listingReady() {
    // Once entries are there, a further listing does not match again, so the chosen row and the
    // scroll position stay.
    if (wanted_ && !entries_) match();
}

void PathSuggestions::close() {
    wanted_ = false;
    open_ = false;
    rows_.clear();
    ++rowsVersion_;
    entries_.reset();
    chosen_.reset();
}

void PathSuggestions::closeAndForget() {
    close();
    reader_.forget();
}

void PathSuggestions::match() {
    open_ = false;
    rows_.clear();
    ++rowsVersion_;
    chosen_.reset();
    top_ = 0;
    entries_.reset();
    typed_ = splitTypedPath(text_, style_);
    if (!typed_) return;
    entries_ = reader_.entries(typed_->folder);
    if (!entries_) return;  // listingReady() comes back to it
    const std::string start = keyOf_(typed_->name);
    for (std::size_t i = 0; i < entries_->size(); ++i) {
        const FolderEntry& entry = (*entries_)[i];
        // Hidden entries are offered only once some of the name has been typed.
        if (entry.hidden && start.empty()) continue;
        if (std::string_view(entry.key).starts_with(start)) rows_.push_back(static_cast<std::uint32_t>(i));
    }
    // A file whose whole name is typed already leaves nothing to suggest.
    const bool typedInFull = rows_.size() == 1 && !entryOf(0).folder && entryOf(0).name == typed_->name;
    open_ = !rows_.empty() && !typedInFull;
}

std::string PathSuggestions::row(std::size_t i) const {
    const FolderEntry& entry = entryOf(i);
    return entry.folder ? entry.name + typed_->separator : entry.name;
}

std::vector<std::string> PathSuggestions::rows() const {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < size(); ++i) shown.push_back(row(i));
    return shown;
}

// The two parts are joined as they are, so typed_->folder has to bring its own separator.
std::string PathSuggestions::textOf(std::size_t i) const { return typed_->folder + row(i); }

void PathSuggestions::setPage(std::size_t rows) {
    page_ = std::max<std::size_t>(rows, 1);
    choose(chosen_);
}

void PathSuggestions::scrollTo(std::size_t top) {
    // The last page stays full: with 20 rows and a page of 8, top is at most 12.
    top_ = std::min(top, rows_.size() > page_ ? rows_.size() - page_ : 0);
}

void PathSuggestions::choose(std::optional<std::size_t> row) {
    chosen_ = row;
    if (!row) return;
    // Scrolls just far enough to show the row: with top 0 and a page of 8, choosing row 8 makes
    // top 1.
    if (*row < top_) top_ = *row;
    else if (*row >= top_ + page_) top_ = *row + 1 - page_;
}

PathSuggestions::Answer PathSuggestions::pressed(SuggestionKey key) {
    if (!open_) {
        // A key that closes the list closes it before it can show, too.
        if (key == SuggestionKey::Enter || key == SuggestionKey::Escape) close();
        return {};
    }
    // An open list has at least one row, so this cannot wrap below zero.
    const std::size_t last = rows_.size() - 1;
    switch (key) {
    case SuggestionKey::Down:
        choose(!chosen_           ? std::optional<std::size_t>(0)
               : *chosen_ == last ? std::nullopt
                                  : std::optional(*chosen_ + 1));
        return {true, std::nullopt};
    case SuggestionKey::Up:
        choose(!chosen_ ? std::optional(last) : *chosen_ == 0 ? std::nullopt : std::optional(*chosen_ - 1));
        return {true, std::nullopt};
    case SuggestionKey::PageDown:
        // With a page of 8, no chosen row leads to row 7 and row 3 to row 11, but never past the
        // last.
        choose(std::min(chosen_ ? *chosen_ + page_ : page_ - 1, last));
        return {true, std::nullopt};
    case SuggestionKey::PageUp: choose(chosen_ && *chosen_ > page_ ? *chosen_ - page_ : 0); return {true, std::nullopt};
    case SuggestionKey::Enter: {
        if (!chosen_) {
            close();
            return {};
        }
        // The text must be built before close(), which clears the rows and entries it comes from.
        std::string text = textOf(*chosen_);
        close();
        return {true, std::move(text)};
    }
    case SuggestionKey::Escape: close(); return {true, std::nullopt};
    }
    return {};
}

void PathSuggestions::select(std::size_t i) {
    if (open_ && i < rows_.size()) choose(i);
}

// Row i must exist, as it is not checked here, unlike in select().
std::string PathSuggestions::clicked(std::size_t i) {
    std::string text = textOf(i);
    close();
    return text;
}

}  // namespace toolkit
