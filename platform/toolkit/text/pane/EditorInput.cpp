// The editor's input: keys, typing, the mouse, the context menu's commands
// and the input method's composition.

#include <algorithm>

#include "Editor.h"

namespace toolkit::pane {

// clang-format off
enum class Editor::Action {
    // The order carries meaning: actionFor tests read-only panes with `action >= Action::Undo`, so
    // an action that changes the text must stand at or after Undo, and one that doesn't must stand
    // before it.
    None,
    Left, Right, Up, Down, RowStart, RowEnd, PageUp, PageDown, TextStart, TextEnd, WordLeft, WordRight,
    SelectAll, Copy, NextMark, PreviousMark,
    // editing, only when not read-only
    Undo, Cut, Paste, Backspace, Delete, NewLine,
};
// clang-format on

namespace {

// Text that a key or an input method types: no control characters.
bool isTypable(std::u16string_view text) {
    // none_of is true for an empty range, so empty text needs its own refusal.
    if (text.empty()) return false;
    // Each UTF-16 unit is tested alone, so surrogate pairs pass. A line feed, 0x0A, does not: line
    // breaks come in through NewLine, Paste or replace.
    return std::none_of(text.begin(), text.end(),
                        [](char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit < 0xA0); });
}

}  // namespace

Editor::Action Editor::actionFor(Key key, Modifiers modifiers) const {
    // Alt combinations, Tab, Escape and Ctrl+Enter are the window's, but
    // for Alt+Down and Alt+Up in a paired pane: the next and the previous
    // marked stretch, Shift taking the selection along.
    if (modifiers.alt) {
        // None makes keyPressed return false, which leaves the key to the caller; an unpaired pane
        // gives up Alt+Down this way too.
        if (!pairing_ || modifiers.control) return Action::None;
        return key == Key::Down ? Action::NextMark : key == Key::Up ? Action::PreviousMark : Action::None;
    }
    const bool shift = modifiers.shift;
    Action action = Action::None;
    if (modifiers.control) {
        switch (key) {
        // Shift is not looked at for the movements: keyPressed hands it to act as `extend`. For
        // the letters and Insert below, Shift makes another combination, which is not taken.
        case Key::Left: action = Action::WordLeft; break;
        case Key::Right: action = Action::WordRight; break;
        case Key::Home: action = Action::TextStart; break;
        case Key::End: action = Action::TextEnd; break;
        case Key::A: action = shift ? Action::None : Action::SelectAll; break;
        case Key::C:
        case Key::Insert: action = shift ? Action::None : Action::Copy; break;
        case Key::V: action = shift ? Action::None : Action::Paste; break;
        case Key::X: action = shift ? Action::None : Action::Cut; break;
        case Key::Z: action = shift ? Action::None : Action::Undo; break;
        default: break;
        }
    } else {
        switch (key) {
        case Key::Left: action = Action::Left; break;
        case Key::Right: action = Action::Right; break;
        case Key::Up: action = Action::Up; break;
        case Key::Down: action = Action::Down; break;
        case Key::Home: action = Action::RowStart; break;
        case Key::End: action = Action::RowEnd; break;
        case Key::PageUp: action = Action::PageUp; break;
        case Key::PageDown: action = Action::PageDown; break;
        case Key::Insert: action = shift ? Action::Paste : Action::None; break;
        case Key::Delete: action = shift ? Action::Cut : Action::Delete; break;
        case Key::Backspace: action = Action::Backspace; break;
        case Key::Enter: action = Action::NewLine; break;
        default: break;
        }
    }
    if (readOnly_ && action >= Action::Undo) return Action::None;
    return action;
}

// Uses the same mapping as keyPressed, so the two agree. A key counts as taken even when its
// action then finds nothing to do, as Ctrl+C without a selection.
bool Editor::takesKey(Key key, Modifiers modifiers) const { return actionFor(key, modifiers) != Action::None; }

bool Editor::keyPressed(Key key, Modifiers modifiers) {
    const Action action = actionFor(key, modifiers);
    if (action == Action::None) return false;
    act(action, modifiers.shift);
    return true;
}

bool Editor::typed(std::u16string_view text) {
    if (readOnly_ || !isTypable(text)) return false;
    // The composition is only drawn at the caret and is not in the document; it goes before the
    // final text is put in, or both would show.
    composition_.clear();
    edit(selectionStart(), selectionEnd(), text, Undo::Kind::Typing);
    return true;
}

// Unlike typed, this takes any text, line breaks and control characters included, and a range of
// the caller's choosing instead of the selection.
bool Editor::replace(Position from, Position to, std::u16string_view text) {
    if (readOnly_) return false;
    composition_.clear();
    edit(from, to, text, Undo::Kind::Other);
    return true;
}

void Editor::act(Action action, bool extend) {
    switch (action) {
    case Action::None: break;
    // Without Shift, a selection collapses to its edge instead of the caret stepping: with columns
    // 3 to 7 selected, Left goes to 3 and Right to 7, wherever the caret was.
    case Action::Left: moveCaret(hasSelection() && !extend ? selectionStart() : before(caret_), extend); break;
    case Action::Right: moveCaret(hasSelection() && !extend ? selectionEnd() : after(caret_), extend); break;
    case Action::Up: moveVertically(-1, extend); break;
    case Action::Down: moveVertically(1, extend); break;
    case Action::PageUp:
    case Action::PageDown: {
        // The view moves by a page and the caret with it, keeping its place on the screen.
        const auto page = static_cast<std::int64_t>(visibleRows());
        const std::int64_t rows = action == Action::PageUp ? -page : page;
        scrollRows(rows);
        moveVertically(rows, extend);
        break;
    }
    case Action::RowStart: {
        // Where a line wraps, one column is both the end of a row and the start of the next;
        // caretAtRowEnd_ tells which of the two rows the caret is on.
        const RowSpan span = layout_.rowSpan(layout_.rowOf(caret_, caretAtRowEnd_));
        moveCaret({span.line, span.begin}, extend);
        break;
    }
    case Action::RowEnd: {
        const RowSpan span = layout_.rowSpan(layout_.rowOf(caret_, caretAtRowEnd_));
        // On a row that wraps, the flag keeps the caret there. If a line of 25 columns breaks at
        // 10, End on its first row gives column 10 with the flag set; without it the caret would
        // show at the start of the second row. The last row ends at 25 with no row to confuse it
        // with, so the flag is false.
        moveCaret({span.line, span.end}, extend, !span.lastOfLine);
        break;
    }
    case Action::TextStart: moveCaret(Position{}, extend); break;
    case Action::TextEnd: moveCaret(document_.end(), extend); break;
    case Action::WordLeft: moveCaret(wordLeft(caret_), extend); break;
    case Action::WordRight: moveCaret(wordRight(caret_), extend); break;
    case Action::NextMark:
    case Action::PreviousMark:
        // The search is strict and does not go round: from inside a stretch, PreviousMark goes to
        // that stretch's beginning, and after the last stretch NextMark leaves the caret where it
        // is.
        if (const auto mark = action == Action::NextMark ? nextMark(caret_) : previousMark(caret_))
            moveCaret(*mark, extend);
        break;
    case Action::SelectAll: perform(Command::SelectAll); break;
    case Action::Copy: perform(Command::Copy); break;
    case Action::Undo: perform(Command::Undo); break;
    case Action::Cut: perform(Command::Cut); break;
    case Action::Paste: perform(Command::Paste); break;
    case Action::Backspace:
    case Action::Delete:
        // A selection goes as a whole; otherwise one character beside the caret goes, and nothing
        // when there is none on that side. For Delete, `other` lies after the caret, so the later
        // end is passed first.
        if (hasSelection()) edit(selectionStart(), selectionEnd(), u"", Undo::Kind::Other);
        else if (const Position other = action == Action::Backspace ? before(caret_) : after(caret_); other != caret_)
            edit(other, caret_, u"", Undo::Kind::Deleting);
        break;
    case Action::NewLine: edit(selectionStart(), selectionEnd(), u"\n", Undo::Kind::Typing); break;
    }
}

// ---- Commands

bool Editor::canPerform(Command command) {
    switch (command) {
    case Command::Undo: return canUndo();
    case Command::Cut:
    // Needs a selection, unlike the Delete key, which without one removes the next character
    // through act.
    case Command::Delete: return !readOnly_ && hasSelection();
    case Command::Copy: return hasSelection();
    case Command::Paste: return !readOnly_ && host_.clipboardHasText();
    case Command::SelectAll: return document_.end() != Position{};
    // The search goes through markedSpans, which refills the pane's cached spans, so canPerform
    // cannot be const.
    case Command::NextDifference: return nextMark(caret_).has_value();
    case Command::PreviousDifference: return previousMark(caret_).has_value();
    case Command::Together: return paired();
    }
    return false;
}

void Editor::perform(Command command) {
    // Asked again here, because the state may have changed since a menu was built and because act
    // calls in without asking.
    if (!canPerform(command)) return;
    switch (command) {
    case Command::Undo: {
        const Undo::Step step = undo_.reverse();
        const std::size_t oldLines = step.end.line - step.start.line + 1;
        const TextChange change = document_.replace(step.start, step.end, step.text);
        // What was undone comes back selected.
        anchor_ = change.start;
        caret_ = change.newEnd;
        caretAtRowEnd_ = false;
        desiredX_ = -1;
        changes_.repaint = changes_.userEdited = true;
        // The layout learns of the new lines before the scroll position is clamped and the caret
        // brought into view, as both depend on its rows.
        layout_.linesReplaced(change.start.line, oldLines, change.newEnd.line - change.start.line + 1);
        clampScroll();
        ensureCaretVisible();
        notify(change);
        break;
    }
    case Command::Cut:
        // The text is taken before the edit, which removes it from the document.
        host_.setClipboardText(selectedText());
        edit(selectionStart(), selectionEnd(), u"", Undo::Kind::Other);
        break;
    case Command::Copy: host_.setClipboardText(selectedText()); break;
    case Command::Paste:
        // The clipboard can turn out empty even after canPerform; the selection then stays instead
        // of being replaced with nothing.
        if (const std::u16string pasted = host_.clipboardText(); !pasted.empty()) {
            composition_.clear();
            edit(selectionStart(), selectionEnd(), pasted, Undo::Kind::Other);
        }
        break;
    case Command::Delete: edit(selectionStart(), selectionEnd(), u"", Undo::Kind::Other); break;
    case Command::SelectAll: selectAll(); break;
    // Passes no extension, so the command drops a selection where Shift+Alt+Down would extend it.
    case Command::NextDifference: act(Action::NextMark, false); break;
    case Command::PreviousDifference: act(Action::PreviousMark, false); break;
    case Command::Together: setTogether(!together()); break;
    }
}

std::vector<MenuItem> Editor::contextMenu() {
    std::vector<MenuItem> items;
    if (readOnly_) {
        items = {{Command::Copy, "&Копировать\tCtrl+C", canPerform(Command::Copy), false},
                 {Command::SelectAll, "Выделить &всё\tCtrl+A", canPerform(Command::SelectAll), true}};
    } else {
        // The key names are only label text; the keys themselves are bound in actionFor, and a
        // change to one needs the other.
        items = {{Command::Undo, "&Отменить\tCtrl+Z", canPerform(Command::Undo), false},
                 {Command::Cut, "&Вырезать\tCtrl+X", canPerform(Command::Cut), true},
                 {Command::Copy, "&Копировать\tCtrl+C", canPerform(Command::Copy), false},
                 {Command::Paste, "Вст&авить\tCtrl+V", canPerform(Command::Paste), false},
                 {Command::Delete, "&Удалить\tDel", canPerform(Command::Delete), false},
                 {Command::SelectAll, "Выделить &всё\tCtrl+A", canPerform(Command::SelectAll), true}};
    }
    if (paired()) {
        items.push_back(
            {Command::NextDifference, "&Следующее расхождение\tAlt+Down", canPerform(Command::NextDifference), true});
        items.push_back({Command::PreviousDifference, "&Предыдущее расхождение\tAlt+Up",
                         canPerform(Command::PreviousDifference), false});
        items.push_back({Command::Together, "Прокручивать в&месте", true, true, true, together()});
    }
    return items;
}

// ---- Mouse

void Editor::mousePressed(int x, int y, bool extend) {
    bool atRowEnd = false;
    const Position position = positionAt(x, y, atRowEnd);
    // The flag from positionAt goes along, so that a click at the end of a wrapped row puts the
    // caret on that row and not on the next.
    moveCaret(position, extend, atRowEnd);
    dragging_ = true;
}

void Editor::mouseDragged(int x, int y) {
    // Movement counts only after mousePressed; each move then extends the selection from the
    // anchor set there.
    if (!dragging_) return;
    bool atRowEnd = false;
    const Position position = positionAt(x, y, atRowEnd);
    moveCaret(position, true, atRowEnd);
}

void Editor::doubleClicked(int x, int y) {
    bool atRowEnd = false;
    selectWordAt(positionAt(x, y, atRowEnd));
    // Ends the drag that the first press began; otherwise the next small movement would replace
    // the selected word with a dragged selection.
    dragging_ = false;
}

// ---- Composition

void Editor::setComposition(std::u16string_view text, std::size_t cursor) {
    if (readOnly_) return;
    // Replaces the previous composition whole; empty text ends it. The document stays untouched
    // until typed brings the final text.
    composition_.assign(text);
    // Counted in UTF-16 units and held within the text: 5 in a composition of 3 units becomes 3.
    // caretRect adds the widths of the units before it to place the caret.
    compositionCursor_ = std::min(cursor, composition_.size());
    ensureCaretVisible();
    changes_.repaint = true;
}

}  // namespace toolkit::pane
