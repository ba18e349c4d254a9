#pragma once
// The text pane's core, free of any toolkit: the lines, their layout, the
// caret and the selection, editing with one level of undo, input-method
// composition, scrolling, the context menu's commands, and what is painted.
// A shell (Qt, Win32) measures the font, routes input here, paints what
// paint() hands it, and after each call looks at takeChanges().
//
// Places in the viewport are in pixels from its top left corner.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Advances.h"
#include "Document.h"
#include "Layout.h"
#include "Undo.h"
#include "platform/toolkit/text/PairMarks.h"

namespace toolkit::pane {

// What the core asks of its shell.
class EditorHost {
public:
    virtual std::u16string clipboardText() = 0;
    virtual bool clipboardHasText() = 0;
    virtual void setClipboardText(std::u16string_view text) = 0;
    // The pane moved of itself to follow the one it is paired with
    // (Editor::pairWith): the shell follows it, as after a call of its own.
    virtual void partnerMoved() {}

protected:
    ~EditorHost() = default;
};

// The keys the pane acts on; the rest are Other and left to the window.
// clang-format off
enum class Key { Left, Right, Up, Down, Home, End, PageUp, PageDown, Backspace, Delete, Insert, Enter, A, C, V, X, Z, Other };
// clang-format on

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;  // Alt or any other that makes a key the window's
};

// The last three for paired panes alone: to the next or the previous
// marked stretch, and moving together on or off.
enum class Command { Undo, Cut, Copy, Paste, Delete, SelectAll, NextDifference, PreviousDifference, Together };

struct MenuItem {
    Command command;
    std::string_view label;  // UTF-8; '&' marks the mnemonic, "\t" leads the key
    bool enabled;
    bool separatorBefore;
    bool checkable = false;  // an item that is on or off, shown with a check when on
    bool checked = false;
};

// Columns [begin, end) of a line; an empty one stands between two
// characters, or at the line's end.
struct ColumnSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// A scroll bar as the toolkit's int-ranged bars can show it: one step of the
// value may stand for many rows or pixels when the range is vast.
struct ScrollBar {
    int maximum = 0;  // the value runs from 0 to it
    int page = 1;
    int value = 0;
    int step = 1;  // an arrow's step
    friend bool operator==(const ScrollBar&, const ScrollBar&) = default;
};

// A rectangle in the viewport, in pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// What happened since the shell last asked.
struct Changes {
    bool repaint = false;      // the view shows something else
    bool userEdited = false;   // the user changed the text
    bool outOfMemory = false;  // laying out or editing ran out; the pane goes on with less
};

// How a run of text is painted.
enum class Role { Text, Selected, Composition };

// Where paint() draws, in this order for each row: the marks, the
// selection over them, the text. x is in 1/64 pixel of the viewport.
class PaintSink {
public:
    // Behind the characters of a marked stretch; for an empty one, a narrow
    // bar where it stands, or a blank's width at the end of its line.
    virtual void fillMark(Rect area) = 0;
    virtual void fillSelection(Rect area) = 0;
    // `advances` holds one advance per UTF-16 unit of `text` (0 for the
    // second unit of a pair), as the core laid the run out.
    virtual void drawText(Fixed x, int baseline, std::u16string_view text, const std::vector<Fixed>& advances,
                          Role role) = 0;
    virtual void drawCaret(Rect area) = 0;

protected:
    ~PaintSink() = default;
};

class Editor {
public:
    explicit Editor(EditorHost& host);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The font and the viewport.
    void setFont(FontMetrics& metrics);
    void setViewport(int width, int height);
    int rowHeight() const noexcept { return advances_.rowHeight(); }

    // Modes.
    void setReadOnly(bool readOnly);
    bool readOnly() const noexcept { return readOnly_; }
    void setWordWrap(bool wrap);
    bool wordWrap() const noexcept { return wrap_; }

    // Content by the program; none counts as the user's edit. clear() and
    // setLines() put the caret at the start; appending leaves caret, view
    // and undo as they are.
    void clear();
    void append(LineStore&& lines);  // takes the lines over
    void append(const LineStore& lines);
    void setLines(const std::vector<std::string>& lines);
    Document& document() noexcept { return document_; }
    std::size_t shapesTaken() const noexcept { return document_.shapesTaken(); }
    std::uint64_t columnsWalked() const noexcept { return layout_.columnsWalked(); }
    const LineStore& lines() const noexcept { return document_.lines(); }

    // Caret and selection; the selection runs from the anchor to the caret.
    Position caret() const noexcept { return caret_; }
    Position anchor() const noexcept { return anchor_; }
    bool hasSelection() const noexcept { return caret_ != anchor_; }
    Position selectionStart() const noexcept { return std::min(anchor_, caret_); }
    Position selectionEnd() const noexcept { return std::max(anchor_, caret_); }
    // Clamps both to the text and scrolls the caret into view.
    void select(Position anchor, Position caret);
    void selectAll();
    std::u16string selectedText(std::u16string_view separator = u"\n");

    // Steps through the text from a place inside it, as the arrows take the
    // caret: one character on (a line break is one), or as far as Ctrl
    // takes it, over a word and the blanks after it. At either end of the
    // text they stay where they are.
    Position before(Position position);
    Position after(Position position);
    Position wordLeft(Position position);
    Position wordRight(Position position);

    // Paired panes (EditorMarks.cpp): line k of this pane and line k of
    // `partner` are one pair. Both keep one store of the pairs' marks,
    // which appendMarks() adds to and clearing either empties, and while
    // they move together (at first; Command::Together turns it off and
    // on for both), scrolling either or moving its caret to another line
    // brings the other to the same line and the same sideways offset.
    // Alt+Down and Alt+Up, and the context menu, move the caret from
    // marked stretch to marked stretch. A pane is paired once.
    void pairWith(Editor& partner);
    bool paired() const noexcept { return pairing_ != nullptr; }
    // Marks of the pairs after those there are (PairMarks.h).
    void appendMarks(PairMarks&& marks);
    bool together() const noexcept { return pairing_ && pairing_->together; }
    void setTogether(bool on);
    // The marked stretches of line `line`, whole characters, ascending.
    const std::vector<ColumnSpan>& markedSpans(std::size_t line);
    // The text around `position` that is marked alike, as assistive
    // technology reads the marks (a text attribute): within its line, a
    // marked stretch, or what lies between two, the line break counting as
    // marked where the line's end is. Never empty but at the text's end.
    struct MarkRun {
        Position begin;
        Position end;
        bool marked = false;
    };
    MarkRun markRunAt(Position position);
    // Whether the text from `from` to `to` is marked all through (true),
    // nowhere (false) or in part (none).
    std::optional<bool> markedThrough(Position from, Position to);
    // The start of the marked stretch after or before `position`, across
    // lines; none at the last or the first.
    std::optional<Position> nextMark(Position position);
    std::optional<Position> previousMark(Position position);

    // Input. Each tells whether the pane took it.
    bool keyPressed(Key key, Modifiers modifiers);
    // Whether keyPressed() would take the key, which is then not the window's.
    bool takesKey(Key key, Modifiers modifiers) const;
    bool typed(std::u16string_view text);  // printable characters only
    // Replaces the text between two places (clamped, in either order) with
    // `text`, whose "\r\n", "\n" and "\r" break lines, as an edit of the
    // user's: it can be undone and counts as userEdited. What assistive
    // technology asks for; false, changing nothing, when read-only.
    bool replace(Position from, Position to, std::u16string_view text);
    void mousePressed(int x, int y, bool extend);
    void mouseDragged(int x, int y);
    void mouseReleased() noexcept { dragging_ = false; }
    bool dragging() const noexcept { return dragging_; }
    void doubleClicked(int x, int y);
    void scrollRows(std::int64_t rows);
    void scrollPixels(std::int64_t pixels);  // sideways, without wrap

    // The context menu, and its commands (also the edit-control messages').
    std::vector<MenuItem> contextMenu();
    bool canPerform(Command command);
    void perform(Command command);
    bool canUndo() const noexcept { return !readOnly_ && undo_.available(); }

    // Input-method composition: shown at the caret, not yet in the text.
    void setComposition(std::u16string_view text, std::size_t cursor);
    const std::u16string& composition() const noexcept { return composition_; }

    // Scrolling.
    ScrollBar verticalBar();
    ScrollBar horizontalBar();
    void scrollVerticallyTo(int value);
    void scrollHorizontallyTo(int value);
    std::size_t firstVisibleRow();
    std::size_t visibleRows() const noexcept;

    // Word wrap breaks a text of many bytes into rows in pieces: while
    // layingOut() is true, the shell calls layOutMore() from its event loop,
    // so that the text shows at once and the window stays free meanwhile.
    // Rows not yet laid out are counted by estimate; a question about one
    // lays the text out as far as it.
    bool layingOut() const noexcept { return layout_.wrapping(); }
    void layOutMore(std::chrono::steady_clock::duration budget);

    // What is shown.
    std::size_t rowCount() { return layout_.rowCount(); }
    // The width rows break at in word wrap, in pixels.
    double wrapWidth() const noexcept { return static_cast<double>(layout_.wrapWidth()) / kPixel; }
    std::u16string rowText(std::size_t row);
    RowSpan rowSpan(std::size_t row) { return layout_.rowSpan(row); }
    std::size_t rowOf(Position position) { return layout_.rowOf(document_.clamp(position), false); }
    std::size_t caretRow() { return layout_.rowOf(caret_, caretAtRowEnd_); }
    Rect caretRect();
    // The box of the character that starts at `position` (of no width at a
    // line's end), in viewport pixels; rows far out of view stay just
    // outside it.
    Rect characterRect(Position position);
    // The boxes of the text from `from` to `to` in the rows in view, one a
    // row, cut to the viewport; an empty span gives the box of no width at
    // its place, when that is in view.
    std::vector<Rect> boxesInView(Position from, Position to);
    // Scrolls so that the row of `position` is the first in view (`toTop`)
    // or the last, and, without wrap, its column in view. The caret stays.
    void scrollIntoView(Position position, bool toTop);
    Position positionAt(int x, int y, bool& atRowEnd);
    // Paints the rows that reach into [top, bottom) of the viewport.
    void paint(PaintSink& sink, int top, int bottom, bool caretShown);

    // What changed since the last call; first, a pane that moves together
    // with its partner brings the partner along.
    Changes takeChanges() noexcept;
    // Called after every change of the text, the program's and the user's.
    void setTextChangeListener(std::function<void(const TextChange&)> listener) { listener_ = std::move(listener); }

private:
    enum class Action;
    Action actionFor(Key key, Modifiers modifiers) const;
    void act(Action action, bool extend);

    // Pairing (EditorMarks.cpp): what both panes of a pair share.
    struct Pairing {
        Editor* panes[2] = {nullptr, nullptr};
        PairMarks marks;
        bool together = true;
    };
    // Where a pane stands, as the other one follows it.
    struct View {
        std::size_t topLine = 0;
        Fixed left = 0;
        std::size_t caretLine = 0;
        friend bool operator==(const View&, const View&) = default;
    };
    Editor* partner() const noexcept;
    View view();
    void leadPartner(bool always);
    void follow(const View& view, bool caretMoved, std::size_t caretColumn);
    void marksChanged(std::size_t first, std::size_t end);
    // Whether a line from `first` to `end` is in view.
    bool showsLines(std::size_t first, std::size_t end);

    // Content.
    void contentReplaced(const TextChange& change);
    void linesAppended(std::size_t first, const TextChange& change);
    void edit(Position from, Position to, std::u16string_view text, Undo::Kind kind);
    void notify(const TextChange& change);

    // Caret.
    void moveCaret(Position to, bool extend, bool atRowEnd = false);
    void moveVertically(std::int64_t rows, bool extend);
    void selectWordAt(Position position);
    Fixed caretX();

    // Scrolling.
    Rect boxInView(std::size_t row, Fixed left, Fixed right, int minimumWidth);
    Fixed textLeft() const noexcept;  // the viewport's x of x 0 in a row
    Fixed horizontalRange();
    std::size_t verticalRange();
    void clampScroll();
    // After the view moved sideways: a long line whose width was only
    // bounded is walked to the view's right edge, and the view kept inside
    // what that finds.
    void settleSideways();
    void ensureCaretVisible();
    // Without wrap: scrolls sideways, if need be, so that x is in view.
    void bringSidewaysIntoView(Fixed x);
    void relayout();

    EditorHost& host_;
    Advances advances_;
    Document document_;
    Layout layout_{document_, advances_};
    Undo undo_;
    std::function<void(const TextChange&)> listener_;

    bool readOnly_ = false;
    bool wrap_ = false;
    int width_ = 0;  // the viewport's, in pixels
    int height_ = 0;

    // Both always inside the text; with no lines, (0, 0) on the empty row.
    Position caret_;
    Position anchor_;
    // The caret stands at the end of a row rather than at the start of the
    // next, which are the same column where a line wraps (after End, say).
    bool caretAtRowEnd_ = false;
    // The x the caret keeps going up and down through rows of unequal
    // length; < 0 when the next vertical move takes it from the caret.
    Fixed desiredX_ = -1;
    bool dragging_ = false;

    std::u16string composition_;
    std::size_t compositionCursor_ = 0;  // in units of composition_

    std::size_t topRow_ = 0;  // the first row shown
    Fixed left_ = 0;          // without wrap: the row x at the viewport's left margin
    Changes changes_;

    std::shared_ptr<Pairing> pairing_;  // null: no partner
    bool second_ = false;               // this pane is pairing_->panes[1]
    View told_;                         // where the partner last followed this pane to, or this one it
    std::vector<Stretch> stretches_;    // markedSpans()' working memory
    std::size_t spansLine_ = static_cast<std::size_t>(-1);  // the line spans_ are of
    std::vector<ColumnSpan> spans_;
};

}  // namespace toolkit::pane
