#pragma once
// The Qt shell of the text pane (platform/toolkit/text/pane): a scroll area
// that measures its font for the core, routes keys, the mouse, the wheel,
// the input method and the context menu to it, and paints the rows it hands
// over. Every event handler catches what the core raises: running out of
// memory is reported once, through the failure handler, from the event loop.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/text/pane/Editor.h"
#include "platform/toolkit/text/pane/Guarded.h"

namespace toolkit::qt {

class TextPane : public QAbstractScrollArea, private pane::EditorHost, private pane::Shell<void> {
    Q_OBJECT

public:
    using Position = pane::Position;

    // Editable, without word wrap, both scroll bars on, an I-beam cursor.
    explicit TextPane(QWidget* parent = nullptr);
    ~TextPane() override;

    // The content. None of these emits textEdited(). clear() and setLines()
    // put the caret at the start; appending leaves caret and view where they
    // are. With no lines the pane shows one empty row, and typing there makes
    // the first line.
    void clear();
    void appendLines(const LineStore& lines);
    void appendLines(LineStore&& lines);  // takes the lines over
    void appendLine(std::string_view bytes);
    void setLines(const std::vector<std::string>& lines);
    std::size_t lineCount() const noexcept { return editor_.lines().size(); }
    // The bytes of line `index`, valid until the next change; empty past the end.
    std::string_view line(std::size_t index) const noexcept;
    const LineStore& lines() const noexcept { return editor_.lines(); }

    // Line k of this pane and line k of `partner` are one pair: both mark
    // where their pairs differ, and they move together
    // (pane::Editor::pairWith).
    void pairWith(TextPane& partner);
    // The marks of the next pairs, for both panes of the pair.
    void appendMarks(PairMarks&& marks);
    // The colour marked text stands on, from the palette.
    QColor markTint() const;

    // Modes, each settable at any time.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const noexcept { return editor_.readOnly(); }
    void setWordWrap(bool wrap);
    bool wordWrap() const noexcept { return editor_.wordWrap(); }
    // A scroll bar that is on is always shown; one that is off never is (the
    // view still scrolls to follow the caret).
    void setScrollBars(bool horizontal, bool vertical);
    void setArrowCursor(bool arrow);

    // Caret and selection. The selection runs from the anchor to the caret.
    Position caretPosition() const noexcept { return editor_.caret(); }
    Position anchorPosition() const noexcept { return editor_.anchor(); }
    // Both clamp to the text and scroll the caret into view.
    void setCaretPosition(Position caret) { setSelection(caret, caret); }
    void setSelection(Position anchor, Position caret);
    void selectAll();
    // The selection as shown, lines joined with "\n".
    QString selectedText();
    // Puts the selection on the clipboard; nothing when there is none.
    void copy();
    // Replaces the text between two places as the user's edit (it emits
    // textEdited()): what assistive technology asks for. Nothing when
    // read-only.
    void replaceText(Position from, Position to, std::u16string_view text);

    // What is shown, in rows: a row is a line, or in word wrap a piece of one.
    std::size_t rowCount();
    QString rowText(std::size_t row);
    std::size_t firstVisibleRow();
    // The width rows are broken at in word wrap: the viewport less the margins.
    qreal wrapWidth() const;
    // The caret's rectangle in viewport coordinates.
    QRect caretRect();
    // Whether the text is still being laid out, a piece at a time from the
    // event loop.
    bool layingOut() const noexcept { return editor_.layingOut(); }
    // How many times a whole line has been read to learn how it shows:
    // lines are read only as they are painted or measured.
    std::size_t decodeCount() const noexcept { return editor_.shapesTaken(); }

    // The core, for what the shell does not wrap (assistive technology).
    pane::Editor& editor() noexcept { return editor_; }

    // Gets what an event handler could not handle (out of memory above
    // all), from the event loop, once until the content next changes.
    void setFailureHandler(std::function<void(std::exception_ptr)> handler) { failureHandler_ = std::move(handler); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // After every change the user makes (typing, deleting, pasting, cutting,
    // undoing); never for calls of the interface above.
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
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The font as the core measures it: the widget's, without shaping, so
    // that text painted in runs stands where the added advances say.
    class Metrics final : public pane::FontMetrics {
    public:
        void reset(const QFont& font);
        double advance(char32_t code) override;
        double averageWidth() override { return metrics_.averageCharWidth(); }
        int rowHeight() override { return rowHeight_; }
        int ascent() override { return ascent_; }

    private:
        QFontMetricsF metrics_{QFont()};
        int rowHeight_ = 1;
        int ascent_ = 0;
    };

    // pane::EditorHost
    std::u16string clipboardText() override;
    bool clipboardHasText() override;
    void setClipboardText(std::u16string_view text) override;
    void partnerMoved() override {
        guardedShowing([] {});
    }

    // pane::Shell: the scroll bars, the view and the signals follow the
    // core; a failure goes to the failure handler.
    void follow() override;
    void reportFromLoop(std::exception_ptr error) noexcept override;
    void syncScrollBars();
    void resetFont();
    void restartBlink();
    void showContextMenu(QPoint globalPosition);
    // TextPaneAccessible.cpp: what assistive technology hears, while it
    // listens.
    void announceTextChange(const pane::TextChange& change) noexcept;
    void announceCaret() noexcept;

    pane::Editor editor_{*this};
    Metrics metrics_;
    QFont paintFont_;
    bool syncingBars_ = false;  // the bars are being set from the core
    QBasicTimer blinkTimer_;    // runs only while the pane has focus
    bool caretShown_ = false;   // the blink's phase
    QBasicTimer dragTimer_;     // runs while a drag is held outside the viewport
    QBasicTimer layoutTimer_;   // runs while the core lays the text out in pieces
    QPoint dragPoint_;          // the last mouse position of the drag
    int wheelRemainder_ = 0;    // wheel angle not yet turned into rows
    QRect caretRect_;           // as last laid out, for the input method
    std::function<void(std::exception_ptr)> failureHandler_;
    std::optional<std::uint64_t> announcedLength_;  // the text's, at the last change heard; none: not known
    std::optional<std::pair<Position, Position>> announcedCaret_;  // caret and anchor, as last heard
};

}  // namespace toolkit::qt
