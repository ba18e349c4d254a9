// What assistive technology reads of a text pane: its whole text, the caret
// and the selection through Qt's text interfaces, offsets counted in UTF-16
// units with "\n" between lines; the role of a multi-line text, read-only or
// editable, with no children; and events when the text, the caret or the
// selection change.
// Every question goes to the pane's core, which reads only the lines it is
// asked about.

#include "TextPaneAccessible.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "TextPane.h"
#include "platform/toolkit/text/pane/TextUnits.h"

namespace toolkit::qt {

namespace {

constexpr unsigned kBreakUnits = 1;  // "\n"
constexpr std::u16string_view kBreak = u"\n";
// Text events carry the text they insert up to this many units; beyond, they
// only say that what is shown changed, and the reader asks for what it needs.
constexpr std::uint64_t kMostAnnounced = 1u << 16;

int clamped(std::uint64_t offset) { return static_cast<int>(std::min<std::uint64_t>(offset, INT_MAX)); }

QString toQString(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

class TextPaneAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit TextPaneAccessible(TextPane* pane) : QAccessibleWidget(pane, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !pane()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // One text, with no objects of its own: its viewport and scroll bars
    // are no news to a reader, who moves the caret, and a review of the
    // screen would read the scroll bar beside the first row as a blank line
    // between the first and the second.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.readOnly = pane()->isReadOnly();
        state.editable = !pane()->isReadOnly();
        return state;
    }

    // ---- Text

    int characterCount() const override {
        return answer(0, [&] { return clamped(document().length(kBreakUnits)); });
    }

    QString text(int startOffset, int endOffset) const override {
        return answer(QString(), [&] {
            const int end = endOffset < 0 ? characterCount() : endOffset;
            return toQString(document().text(at(startOffset), at(end), kBreak));
        });
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return answer(QString(), [&] {
            const auto [start, end] = spanAt(offset, boundary);
            *startOffset = start;
            *endOffset = end;
            return text(start, end);
        });
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return answer(QString(), [&] {
            const int start = spanAt(offset, boundary).first;
            return start > 0 ? textAtOffset(start - 1, boundary, startOffset, endOffset) : QString();
        });
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        *startOffset = *endOffset = characterCount();
        return answer(QString(), [&] {
            const int end = spanAt(offset, boundary).second;
            return end < characterCount() ? textAtOffset(end, boundary, startOffset, endOffset) : QString();
        });
    }

    // Marked text (where the paired panes' lines differ) has the marks'
    // background colour, as the pane paints it, named as Qt's bridge takes
    // it and hands it on to AT-SPI (as bg-color); the rest none of its own.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return answer(QString(), [&] {
            const pane::Editor::MarkRun run = editor().markRunAt(at(offset));
            *startOffset = offsetOf(run.begin);
            *endOffset = offsetOf(run.end);
            if (!run.marked) return QString();
            const QColor tint = pane()->markTint();
            return QStringLiteral("background-color:rgb(%1,%2,%3);").arg(tint.red()).arg(tint.green()).arg(tint.blue());
        });
    }

    // ---- Caret and selection

    int cursorPosition() const override {
        return answer(0, [&] { return clamped(document().offsetOf(editor().caret(), kBreakUnits)); });
    }

    void setCursorPosition(int position) override {
        act([&] { pane()->setCaretPosition(at(position)); });
    }

    int selectionCount() const override { return editor().hasSelection() ? 1 : 0; }

    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || !editor().hasSelection()) return;
        act([&] {
            *startOffset = clamped(document().offsetOf(editor().selectionStart(), kBreakUnits));
            *endOffset = clamped(document().offsetOf(editor().selectionEnd(), kBreakUnits));
        });
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void setSelection(int index, int startOffset, int endOffset) override {
        if (index != 0) return;
        act([&] { pane()->setSelection(at(startOffset), at(endOffset)); });
    }

    void removeSelection(int index) override {
        if (index != 0) return;
        act([&] { pane()->setCaretPosition(editor().caret()); });
    }

    // ---- Places on the screen

    QRect characterRect(int offset) const override {
        return answer(QRect(), [&] {
            const pane::Rect box = editor().characterRect(at(offset));
            const QPoint topLeft = pane()->viewport()->mapToGlobal(QPoint(box.left, box.top));
            return QRect(topLeft, QSize(box.width, box.height));
        });
    }

    int offsetAtPoint(const QPoint& point) const override {
        return answer(-1, [&] {
            const QPoint local = pane()->viewport()->mapFromGlobal(point);
            if (!pane()->viewport()->rect().contains(local)) return -1;
            bool atRowEnd = false;
            return clamped(document().offsetOf(editor().positionAt(local.x(), local.y(), atRowEnd), kBreakUnits));
        });
    }

    // The pane scrolls to the caret; a reader that wants a place in view
    // puts the caret there.
    void scrollToSubstring(int, int) override {}

    // ---- Editing, as the user's own edits

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        act([&] {
            pane()->replaceText(at(startOffset), at(endOffset),
                                std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())));
        });
    }

private:
    TextPane* pane() const { return static_cast<TextPane*>(widget()); }
    pane::Editor& editor() const { return pane()->editor(); }
    pane::Document& document() const { return editor().document(); }
    pane::Position at(int offset) const {
        return document().positionAt(static_cast<std::uint64_t>(std::max(offset, 0)), kBreakUnits);
    }
    int offsetOf(pane::Position position) const { return clamped(document().offsetOf(position, kBreakUnits)); }

    // Questions from outside must not throw into Qt: a pane that cannot
    // answer (out of memory, say) answers with nothing.
    template <class Value, class Question>
    static Value answer(Value nothing, Question question) noexcept {
        try {
            return question();
        } catch (...) {
            return nothing;
        }
    }
    template <class Action>
    static void act(Action action) noexcept {
        try {
            action();
        } catch (...) {
            // The pane stays as it was.
        }
    }

    // The offsets of the piece of text of `boundary`'s kind around `offset`:
    // a line is a row as shown, with the line break that ends it; a
    // paragraph a whole line (pane::TextUnits).
    std::pair<int, int> spanAt(int offset, QAccessible::TextBoundaryType boundary) const {
        const int count = characterCount();
        offset = std::clamp(offset, 0, count);
        const pane::Position position = at(offset);
        switch (boundary) {
        case QAccessible::NoBoundary: return {0, count};
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary: {
            const pane::TextUnit unit =
                boundary == QAccessible::LineBoundary ? pane::TextUnit::Line : pane::TextUnit::Paragraph;
            pane::TextUnits units(editor());
            const pane::Position start = units.unitStart(position, unit);
            return {offsetOf(start), offsetOf(units.unitEnd(start, unit))};
        }
        default: break;
        }
        // Characters, words and sentences: found in the line alone; a line
        // break is a piece of its own.
        const int lineStart = offsetOf({position.line, 0});
        const QString line = toQString(document().text(position.line, 0, document().columns(position.line)));
        const int column = offset - lineStart;
        if (column >= line.size()) return {offset, std::min(offset + 1, count)};
        if (boundary == QAccessible::CharBoundary) {
            const int length = line[column].isHighSurrogate() ? 2 : 1;
            return {offset, std::min(offset + length, count)};
        }
        QTextBoundaryFinder finder(
            boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, line);
        finder.setPosition(column);
        if (!finder.isAtBoundary()) finder.toPreviousBoundary();
        const qsizetype start = std::max<qsizetype>(finder.position(), 0);
        const qsizetype end = finder.toNextBoundary();
        return {lineStart + static_cast<int>(start), lineStart + static_cast<int>(end < 0 ? line.size() : end)};
    }
};

}  // namespace

QAccessibleInterface* textPaneAccessible(TextPane* pane) { return new TextPaneAccessible(pane); }

// ---- The pane's announcements

void TextPane::announceTextChange(const pane::TextChange& change) noexcept {
    if (!QAccessible::isActive()) {
        // Counting the text would read every line; nobody listens.
        announcedLength_.reset();
        return;
    }
    try {
        pane::Document& document = editor_.document();
        const std::uint64_t length = document.length(kBreakUnits);
        const std::optional<std::uint64_t> before = std::exchange(announcedLength_, length);
        const std::uint64_t start = document.offsetOf(document.clamp(change.start), kBreakUnits);
        const std::uint64_t inserted = document.offsetOf(document.clamp(change.newEnd), kBreakUnits) - start;
        const bool removedNothing = change.oldEnd == change.start;
        const std::uint64_t removed = removedNothing ? 0 : before ? *before + inserted - length : kMostAnnounced + 1;
        if (inserted > kMostAnnounced || removed > kMostAnnounced || start > INT_MAX) {
            QAccessibleEvent changed(this, QAccessible::VisibleDataChanged);
            QAccessible::updateAccessibility(&changed);
            return;
        }
        const QString added =
            toQString(document.text(document.positionAt(start, kBreakUnits), document.clamp(change.newEnd), kBreak));
        // The text that went is gone; as Qt's own text widgets do, blanks
        // stand for it, so that the reader knows how much went.
        const QString went(static_cast<qsizetype>(removed), u' ');
        const int at = static_cast<int>(start);
        if (removed == 0 && inserted == 0) return;
        if (removed == 0) {
            QAccessibleTextInsertEvent event(this, at, added);
            QAccessible::updateAccessibility(&event);
        } else if (inserted == 0) {
            QAccessibleTextRemoveEvent event(this, at, went);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, at, went, added);
            QAccessible::updateAccessibility(&event);
        }
    } catch (...) {
        announcedLength_.reset();
    }
}

void TextPane::announceCaret() noexcept {
    if (!QAccessible::isActive()) {
        announcedCaret_.reset();
        return;
    }
    try {
        const pane::Position caret = editor_.caret();
        const pane::Position anchor = editor_.anchor();
        // What a reader that just came hears nothing of: it asks.
        const auto was = std::exchange(announcedCaret_, std::pair(caret, anchor));
        if (!was || (was->first == caret && was->second == anchor)) return;
        const bool selectionWas = was->first != was->second;
        pane::Document& document = editor_.document();
        const int caretOffset = clamped(document.offsetOf(caret, kBreakUnits));
        if (selectionWas || caret != anchor) {
            QAccessibleTextSelectionEvent selected(this,
                                                   clamped(document.offsetOf(editor_.selectionStart(), kBreakUnits)),
                                                   clamped(document.offsetOf(editor_.selectionEnd(), kBreakUnits)));
            selected.setCursorPosition(caretOffset);
            QAccessible::updateAccessibility(&selected);
        }
        QAccessibleTextCursorEvent moved(this, caretOffset);
        QAccessible::updateAccessibility(&moved);
    } catch (...) {
        announcedCaret_.reset();
    }
}

}  // namespace toolkit::qt
