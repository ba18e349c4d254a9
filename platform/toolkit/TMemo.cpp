/*
 * Forwards a memo's work to the peer made by the owner's backend. Text going in is first gathered
 * in a LineStore, so the peer takes a batch in one call.
 */
#include "TMemo.h"

#include "TForm.h"

namespace toolkit {

TMemo::TMemo(TForm& owner, std::string name)
    : TControl(owner, std::move(name)), peer_(owner.backend().createMemo(owner.peer(), *this)) {}

void TMemo::clear() {
    if (peer_->lineCount() == 0) return;
    peer_->clear();
}

void TMemo::appendLine(std::string_view line) {
    LineStore one;
    one.append(line);
    peer_->appendLines(std::move(one));
}

void TMemo::appendLines(const LineStore& lines) {
    LineStore copy;
    copy.append(lines);
    peer_->appendLines(std::move(copy));
}

void TMemo::setLines(const std::vector<std::string>& lines) {
    // Gathered in full before the clear, so an exception while gathering leaves the old lines in
    // place.
    LineStore all;
    for (const auto& line : lines) all.append(line);
    peer_->clear();
    peer_->appendLines(std::move(all));
}

std::vector<std::string> TMemo::lines() const {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < peer_->lineCount(); ++i) all.push_back(peer_->line(i));
    return all;
}

}  // namespace toolkit
