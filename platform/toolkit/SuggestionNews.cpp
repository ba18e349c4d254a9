/*
 * Compares the suggestion list's present state with what the previous call stored, returns the
 * differences as news, and stores the present state for the next call.
 */
#include "SuggestionNews.h"

namespace toolkit {

SuggestionNews SuggestionsTold::after(const PathSuggestions& suggestions, bool boxKeepsFocus) {
    SuggestionNews news;
    const bool shown = suggestions.isOpen();
    const std::optional<std::size_t> chosen = shown ? suggestions.chosen() : std::nullopt;
    const bool sameRows = suggestions.rowsVersion() == rowsVersion_;
    news.shown = shown && !shown_;
    news.hidden = shown_ && !shown;
    news.rowsChanged = shown && shown_ && !sameRows;
    // A row number means something only within one rowsVersion: row 2 chosen both before and after
    // the rows changed is still news.
    if (chosen && (chosen != chosen_ || !sameRows)) news.chosen = chosen;
    if (!chosen && chosen_ && shown && sameRows) news.unchosen = chosen_;
    news.backToBox = followsRow_ && !chosen && boxKeepsFocus;
    followsRow_ = chosen.has_value();
    shown_ = shown;
    chosen_ = chosen;
    rowsVersion_ = suggestions.rowsVersion();
    return news;
}

}  // namespace toolkit
