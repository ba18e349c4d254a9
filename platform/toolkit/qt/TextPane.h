#pragma once
// A multi-line text pane over lines of bytes, in the manner of a classic
// multi-line edit control: a caret, a selection, optional word wrap, and
// editing unless it is read-only.
//
// The lines stay bytes in a LineStore, so that a million of them cost their
// bytes and an offset each; a line is decoded (toolkit::displayText) only
// when it is painted or measured. Word wrap breaks rows with per-character
// advances from a small cache, which keeps a line of megabytes quick to lay
// out.
//
// Every event handler is free of exceptions other than allocation failure.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/LineStore.h"

class QPainter;

namespace toolkit::qt {

class TextPane : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A place between two characters: a line, and a column counted in UTF-16
    // units of the line as it is shown. It never falls inside a surrogate pair.
    struct Position {
        std::size_t line = 0;
        std::size_t column = 0;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    // Editable, without word wrap, both scroll bars on, an I-beam cursor.
    explicit TextPane(QWidget* parent = nullptr);
    ~TextPane() override;

    // The content. None of these emits textEdited(). clear() and setLines()
    // put the caret at the start; appending leaves caret and view where they
    // are. With no lines the pane shows one empty row, and typing there makes
    // the first line.
    void clear();
    void appendLines(const LineStore& lines);
    // The same, taking the lines over without copying their bytes.
    void appendLines(LineStore&& lines);
    void appendLine(std::string_view bytes);
    void setLines(const std::vector<std::string>& lines);
    std::size_t lineCount() const noexcept { return lines_.size(); }
    // The bytes of line `index`, valid until the next change; empty past the end.
    std::string_view line(std::size_t index) const noexcept;
    const LineStore& lines() const noexcept { return lines_; }

    // Modes, each settable at any time.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const noexcept { return readOnly_; }
    void setWordWrap(bool wrap);
    bool wordWrap() const noexcept { return wordWrap_; }
    // A scroll bar that is on is always shown; one that is off never is (the
    // view still scrolls to follow the caret).
    void setScrollBars(bool horizontal, bool vertical);
    void setArrowCursor(bool arrow);
    bool arrowCursor() const noexcept { return arrowCursor_; }

    // Caret and selection. The selection runs from the anchor to the caret.
    Position caretPosition() const noexcept { return caret_; }
    Position anchorPosition() const noexcept { return anchor_; }
    bool hasSelectedText() const noexcept { return anchor_ != caret_; }
    // Both clamp to the text and scroll the caret into view.
    void setCaretPosition(Position caret);
    void setSelection(Position anchor, Position caret);
    void selectAll();
    // The selection as shown, lines joined with "\n".
    QString selectedText() const;
    // Puts the selection on the clipboard; nothing when there is none.
    void copy() const;

    // What is shown, in rows: a row is a line, or in word wrap a piece of one.
    std::size_t rowCount() const;
    QString rowText(std::size_t row) const;
    std::size_t firstVisibleRow() const;
    // The width rows are broken at in word wrap: the viewport less the margins.
    qreal wrapWidth() const;
    // The caret's rectangle in viewport coordinates.
    QRect caretRect() const;
    // How many times a line has been decoded since construction: shows that
    // lines are decoded only as they are painted or measured.
    std::size_t decodeCount() const noexcept { return decodeCount_; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // After every change the user makes (typing, deleting, pasting, cutting);
    // never for calls of the interface above.
    void textEdited();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Advance widths of one font, looked up one character at a time: a table
    // for Latin and Cyrillic, a small map for the rest. Summing them is how
    // every row is measured, so painting draws text without shaping to match.
    class Advances {
    public:
        void reset(const QFont& font);
        qreal of(char32_t code) const { return code < kTableSize ? table_[code] : rare(code); }
        qreal tabStop(qreal x) const;  // the next tab stop right of x
        qreal averageWidth() const noexcept { return average_; }
        qreal widestPrintableAscii() const noexcept { return widestAscii_; }

    private:
        qreal rare(char32_t code) const;

        static constexpr char32_t kTableSize = 0x500;
        static constexpr std::size_t kMapCap = 4096;  // past it the map starts afresh
        QFontMetricsF metrics_{QFont()};
        std::array<qreal, kTableSize> table_{};       // filled by reset()
        mutable std::unordered_map<char32_t, qreal> map_;
        qreal average_ = 1;
        qreal tabWidth_ = 8;     // 8 average widths, > 0
        qreal widestAscii_ = 0;  // of the characters from ' ' to '~'
    };

    // A line as shown, with its width once measured.
    struct DecodedLine {
        std::u16string text;
        qreal width = -1;  // the whole line's width without wrap; < 0 until measured
        // Every kCheckpointStride units along a line without wrap: where a
        // character begins and its x, so that a long line is walked from the
        // nearest one instead of from its start. Ascending in both.
        struct Checkpoint {
            std::size_t column;
            qreal x;
        };
        std::vector<Checkpoint> checkpoints;
    };
    static constexpr std::size_t kCheckpointStride = 1024;

    // The rows of word wrap. A line's first row starts at column 0; the
    // columns where its later rows start are in `breaks`.
    struct WrapLayout {
        qreal width = -1;  // the width rows were broken at; < 0: must be laid out again
        // firstRow[i]: the row line i begins on; firstRow[lineCount]: the row
        // count. Starts at 0, strictly ascending.
        std::vector<std::size_t> firstRow{0};
        // Line i's breaks are breaks[firstRow[i] - i, firstRow[i + 1] - i - 1),
        // ascending, each inside (0, the line's length).
        std::vector<std::size_t> breaks;
    };

    // Where a row lies in its line.
    struct RowSpan {
        std::size_t line = 0;
        std::size_t begin = 0;   // first column
        std::size_t end = 0;     // column past the last
        bool lastOfLine = true;  // the row ends its line
    };

    // Lines decoded lately. Line i may sit in slot i % kCacheSlots only, so
    // that a screenful of consecutive lines never push one another out.
    struct CacheSlot {
        std::size_t line = static_cast<std::size_t>(-1);
        std::shared_ptr<DecodedLine> decoded;
    };
    static constexpr std::size_t kCacheSlots = 256;
    static constexpr std::size_t kCacheBudget = std::size_t{32} << 20;  // UTF-16 units

    enum class Action;
    Action actionFor(const QKeyEvent& event) const;
    void perform(Action action, bool extend, const QString& text);

    // Content changes by the interface.
    void contentReplaced();
    void linesAppended(std::size_t first, bool longestChanged);

    // Decoding and measuring.
    std::shared_ptr<DecodedLine> decoded(std::size_t line) const;
    void keepDecoded(std::size_t line, const std::shared_ptr<DecodedLine>& decoded) const;
    void forgetDecoded() const;
    void decodeInto(std::string_view bytes, std::u16string& text) const;
    // decoded(), and without wrap measured too: the line is about to be shown.
    std::shared_ptr<DecodedLine> shown(std::size_t line) const;
    std::size_t lineLength(std::size_t line) const;
    // Moves past the character at `at`, adding its advance to x (a tab goes
    // to the next stop); returns where the next character begins.
    std::size_t step(std::u16string_view text, std::size_t at, qreal& x) const;
    void measure(DecodedLine& line) const;
    void noteWidth(qreal width) const;
    void measureLongest() const;
    void resetFontMetrics();

    // Rows.
    bool layoutNeeded() const;
    bool wrapLayoutCurrent() const;
    void ensureLayout() const;
    bool fitsOneRow(std::string_view bytes) const;
    void breakRows(std::u16string_view text, std::vector<std::size_t>& breaks) const;
    void breakLines(std::size_t first, std::size_t count, std::size_t startRow, std::vector<std::size_t>& rowEnds,
                    std::vector<std::size_t>& breaks) const;
    void relayLines(std::size_t first, std::size_t oldCount, std::size_t newCount) const;
    RowSpan rowSpan(std::size_t row) const;
    RowSpan laidOutSpan(std::size_t row) const;  // word wrap, layout as it stands
    std::size_t rowOf(Position position, bool atRowEnd) const;
    // x and columns are counted from the row's start.
    qreal xInRow(const RowSpan& span, const DecodedLine& line, std::size_t column) const;
    std::size_t columnAtX(const RowSpan& span, const DecodedLine& line, qreal x, bool& atRowEnd) const;
    Position positionAt(QPoint viewportPoint, bool& atRowEnd) const;
    std::size_t visibleRows() const;
    qreal textLeft() const;  // the viewport's x of the rows' x 0

    // Scrolling.
    void updateScrollBars() const;
    void ensureCaretVisible();

    // Caret and selection.
    Position clamp(Position position) const;
    Position before(Position position) const;
    Position after(Position position) const;
    Position wordLeft(Position position) const;
    Position wordRight(Position position) const;
    void moveCaret(Position to, bool extend, bool atRowEnd = false);
    void moveVertically(std::ptrdiff_t rows, bool extend);
    void dragTo(QPoint viewportPoint);
    void selectWordAt(Position position);
    Position selectionStart() const noexcept { return std::min(anchor_, caret_); }
    Position selectionEnd() const noexcept { return std::max(anchor_, caret_); }
    void restartBlink();

    // Editing. The user's edits end with userEdited(), which emits textEdited().
    void replaceSelection(std::u16string_view text);
    void replaceLines(std::size_t first, std::size_t count, std::vector<std::u16string> texts);
    void userEdited();

    void paintRow(QPainter& painter, const RowSpan& span, const DecodedLine& line, int top) const;

    LineStore lines_;
    bool readOnly_ = false;
    bool wordWrap_ = false;
    bool arrowCursor_ = false;

    // The caret and the selection's other end, both always inside the text
    // (clamp()); with no lines, both are (0, 0) on an empty line shown alone.
    Position caret_;
    Position anchor_;
    // The caret sits at a row's end rather than at the next row's start, which
    // name the same column when a line wraps there (after End, say).
    bool caretAtRowEnd_ = false;
    // The x the caret keeps going up and down through rows of unequal
    // length; < 0 when the next vertical move takes it from the caret.
    qreal desiredX_ = -1;

    QBasicTimer blinkTimer_;      // runs only while the pane has focus
    bool caretShown_ = false;     // the blink's phase
    QBasicTimer dragTimer_;       // runs while a drag is held outside the viewport
    bool dragging_ = false;       // the left button went down in the text and is held
    QPoint dragPoint_;            // the last mouse position of the drag
    int wheelRemainder_ = 0;      // wheel angle not yet turned into rows
    bool revealCaretOnShow_ = false;  // the caret moved while hidden

    // Derived from the lines and the font, rebuilt on demand, hence mutable.
    QFont paintFont_;             // the widget's font, without shaping
    Advances advances_;           // for paintFont_
    int rowHeight_ = 1;           // > 0
    qreal ascent_ = 0;
    mutable std::array<CacheSlot, kCacheSlots> cache_;  // slot of line i: i % kCacheSlots
    mutable std::size_t cachedUnits_ = 0;              // units held by cache_
    mutable std::size_t decodeCount_ = 0;
    mutable qreal widest_ = 0;    // the widest line measured so far, without wrap
    mutable WrapLayout wrap_;     // meaningful in word wrap only
};

}  // namespace toolkit::qt
