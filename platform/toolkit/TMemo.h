#pragma once
// A pane of lines. A memo with a horizontal scroll bar scrolls long lines
// sideways; any other wraps them at its width. Lines are bytes, shown as
// UTF-8 when they are valid UTF-8 and as Windows-1251 otherwise.

#include <memory>

#include "TControl.h"

namespace toolkit {

class TMemo : public TControl {
public:
    TMemo(TForm& owner, std::string name);

    void setReadOnly(bool readOnly) { peer_->setReadOnly(readOnly); }
    void setScrollBars(ScrollBars scrollBars) { peer_->setScrollBars(scrollBars); }
    void setCursor(Cursor cursor) { peer_->setCursor(cursor); }

    // Empties the memo; one that holds nothing is left as it is, not
    // repainted or laid out again.
    void clear();
    void appendLine(std::string_view line);
    // Appends many lines at once, much faster than one by one.
    void appendLines(const LineStore& lines);
    void appendLines(LineStore&& lines) { peer_->appendLines(std::move(lines)); }
    void setLines(const std::vector<std::string>& lines);

    // Line k of this memo and line k of `partner` are one pair: both mark
    // where their pairs differ, and they move together (MemoPeer::pairWith).
    void pairWith(TMemo& partner) { peer_->pairWith(partner.peer()); }
    // Where the next pairs differ, as a run finds it (PairMarks.h).
    void appendMarks(PairMarks&& marks) { peer_->appendMarks(std::move(marks)); }

    std::size_t lineCount() const { return peer_->lineCount(); }
    std::string line(std::size_t index) const { return peer_->line(index); }
    std::vector<std::string> lines() const;

    MemoPeer& peer() const override { return *peer_; }

private:
    std::unique_ptr<MemoPeer> peer_;
};

}  // namespace toolkit
