// Paired panes: the marks of where their pairs of lines differ, as whole
// characters; the moves from marked stretch to marked stretch; and the
// two panes moving together.

#include <algorithm>
#include <new>

#include "Editor.h"

namespace toolkit::pane {

Editor::~Editor() {
    if (pairing_) pairing_->panes[second_ ? 1 : 0] = nullptr;
}

Editor* Editor::partner() const noexcept { return pairing_ ? pairing_->panes[second_ ? 0 : 1] : nullptr; }

void Editor::pairWith(Editor& partner) {
    if (pairing_ || partner.pairing_ || &partner == this) return;
    auto pairing = std::make_shared<Pairing>();
    pairing->panes[0] = this;
    pairing->panes[1] = &partner;
    pairing_ = pairing;
    partner.pairing_ = std::move(pairing);
    partner.second_ = true;
    layout_.setTwin(&partner.layout_, &pairing_->marks);
    partner.layout_.setTwin(&layout_, &pairing_->marks);
    changes_.repaint = partner.changes_.repaint = true;
}

void Editor::appendMarks(PairMarks&& marks) {
    if (!pairing_ || marks.empty()) return;
    const std::size_t first = pairing_->marks.size();
    pairing_->marks.append(std::move(marks));
    marksChanged(first, pairing_->marks.size());
}

// Both panes show the store: each paints anew where it shows lines of the
// pairs from `first` to `end` (a run's later batches, most often, it does
// not).
void Editor::marksChanged(std::size_t first, std::size_t end) {
    for (Editor* pane : {this, partner()}) {
        if (!pane) continue;
        pane->spansLine_ = static_cast<std::size_t>(-1);
        if (!pane->showsLines(first, end)) continue;
        pane->changes_.repaint = true;
        if (pane != this) pane->host_.partnerMoved();
    }
}

bool Editor::showsLines(std::size_t first, std::size_t end) {
    end = std::min(end, document_.lineCount());
    if (first >= end) return false;
    const std::size_t top = layout_.rowSpan(firstVisibleRow()).line;
    const std::size_t bottom = layout_.rowSpan(std::min(rowCount() - 1, firstVisibleRow() + visibleRows())).line;
    return first <= bottom && end > top;
}

void Editor::setTogether(bool on) {
    if (!pairing_ || pairing_->together == on) return;
    pairing_->together = on;
    changes_.repaint = true;
    // Turned on, the other pane comes to this one at once.
    if (on) leadPartner(true);
}

const std::vector<ColumnSpan>& Editor::markedSpans(std::size_t line) {
    if (line == spansLine_) return spans_;
    spans_.clear();
    spansLine_ = static_cast<std::size_t>(-1);
    if (!pairing_ || line >= pairing_->marks.size() || line >= document_.lineCount()) {
        spansLine_ = line;
        return spans_;
    }
    const std::string_view bytes = document_.bytes(line);
    pairing_->marks.stretches(line, second_, bytes.size(), stretches_);
    const ShownLine text = document_.shown(line);
    for (const Stretch& stretch : stretches_) {
        // Whole characters: a stretch that begins or ends inside one takes it all.
        const Mark begin = document_.characterAt(line, stretch.begin);
        ColumnSpan span{begin.column, begin.column};
        if (stretch.end > begin.byte && begin.byte < bytes.size()) {
            const Mark last = document_.characterAt(line, std::max(stretch.end, stretch.begin + 1) - 1);
            span.end = last.column + text.at(last.byte).columns;
        }
        if (!spans_.empty() && spans_.back().end >= span.begin && span.end > span.begin) {
            spans_.back().end = std::max(spans_.back().end, span.end);  // they met in one character
            continue;
        }
        spans_.push_back(span);
    }
    spansLine_ = line;
    return spans_;
}

std::optional<Position> Editor::nextMark(Position position) {
    position = document_.clamp(position);
    if (!pairing_) return std::nullopt;
    const std::size_t lines = std::min(pairing_->marks.size(), document_.lineCount());
    for (std::size_t line = position.line; line < lines; ++line)
        for (const ColumnSpan& span : markedSpans(line))
            if (line > position.line || span.begin > position.column) return Position{line, span.begin};
    return std::nullopt;
}

std::optional<Position> Editor::previousMark(Position position) {
    position = document_.clamp(position);
    if (!pairing_) return std::nullopt;
    const std::size_t lines = std::min(pairing_->marks.size(), document_.lineCount());
    for (std::size_t line = std::min(position.line + 1, lines); line-- > 0;) {
        const std::vector<ColumnSpan>& spans = markedSpans(line);
        for (auto span = spans.rbegin(); span != spans.rend(); ++span)
            if (line < position.line || span->begin < position.column) return Position{line, span->begin};
    }
    return std::nullopt;
}

Editor::MarkRun Editor::markRunAt(Position position) {
    position = document_.clamp(position);
    const std::size_t line = position.line;
    const std::size_t columns = document_.columns(line);
    // Past the line's end: its line break, or nothing at the text's end.
    const Position lineEnd{line, columns};
    const Position next = line + 1 < document_.lineCount() ? Position{line + 1, 0} : lineEnd;
    const std::vector<ColumnSpan>& spans = markedSpans(line);
    const bool endMarked = !spans.empty() && spans.back().begin == columns && spans.back().end == columns;
    if (position.column >= columns) return {lineEnd, next, endMarked && next != lineEnd};
    std::size_t from = 0;
    for (const ColumnSpan& span : spans) {
        if (position.column < span.begin) return {{line, from}, {line, span.begin}, false};
        if (position.column < span.end) return {{line, span.begin}, {line, span.end}, true};
        from = std::max(from, span.end);
    }
    return {{line, from}, endMarked ? lineEnd : next, false};
}

std::optional<bool> Editor::markedThrough(Position from, Position to) {
    from = document_.clamp(from);
    to = document_.clamp(to);
    std::optional<bool> marked;
    for (Position at = from; at < to;) {
        const MarkRun run = markRunAt(at);
        if (run.end <= at) break;
        if (marked && *marked != run.marked) return std::nullopt;
        marked = run.marked;
        at = run.end;
    }
    if (!marked) return markRunAt(from).marked;  // an empty span: as what it stands in
    return marked;
}

// ---- Moving together

Editor::View Editor::view() {
    return {rowCount() == 0 ? 0 : layout_.rowSpan(firstVisibleRow()).line, wrap_ ? 0 : left_, caret_.line};
}

Changes Editor::takeChanges() noexcept {
    try {
        leadPartner(false);
    } catch (const std::bad_alloc&) {
        changes_.outOfMemory = true;  // the other pane stays where it was
    }
    changes_.outOfMemory = layout_.takeOutOfMemory() || document_.takeOutOfMemory() || changes_.outOfMemory;
    return std::exchange(changes_, Changes{});
}

// Where this pane moved since the partner last followed it, the partner
// follows; it tells its shell, which follows it in turn.
void Editor::leadPartner(bool always) {
    Editor* other = partner();
    if (!other) return;
    const View now = view();
    if (now == told_ && !always) return;
    const bool caretMoved = now.caretLine != told_.caretLine;
    told_ = now;
    if (!pairing_->together) return;
    other->follow(now, caretMoved || always, caret_.column);
    other->host_.partnerMoved();
}

void Editor::follow(const View& view, bool caretMoved, std::size_t caretColumn) {
    if (caretMoved && !document_.empty()) {
        caret_ = anchor_ = document_.clamp({view.caretLine, caretColumn});
        caretAtRowEnd_ = false;
        desiredX_ = -1;
    }
    if (!document_.empty()) topRow_ = layout_.rowOf(document_.clamp({view.topLine, 0}), false);
    if (!wrap_) left_ = std::max<Fixed>(0, view.left);
    clampScroll();
    settleSideways();
    changes_.repaint = true;
    // What follows from here is this pane's own again.
    told_ = this->view();
}

}  // namespace toolkit::pane
