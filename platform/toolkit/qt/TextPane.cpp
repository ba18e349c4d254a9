/*
 * Joins a text editing core, editor_, to a Qt scroll area. Methods that change the text, the
 * selection or the modes call the core and then follow(), which takes the changes the core has
 * gathered and turns them into scroll bar settings, repaints, signals and a timer for layout still
 * to do. Painting runs the other way: the core calls back a sink that draws with QPainter. Both
 * sides must measure and draw with the same font, which resetFont() sees to.
 */
#include "platform/toolkit/qt/TextPane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <cmath>
#include <new>

#include "platform/toolkit/text/pane/Tint.h"

namespace toolkit::qt {

namespace {

// Copies the UTF-16 units as they are, with no conversion: QChar and char16_t have the same size,
// and a lone surrogate passes unchanged.
QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Built with the length, so a zero character inside the text does not cut it short.
std::u16string fromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// The tint of the marks: the palette's highlight faded into its base, as
// far as the text on it still reads as well as the core asks.
QColor markTint(const QPalette& colours) {
    const auto rgb = [](const QColor& colour) {
        return pane::Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                         static_cast<std::uint8_t>(colour.blue())};
    };
    const pane::Rgb tint = pane::markTint(rgb(colours.color(QPalette::Base)), rgb(colours.color(QPalette::Highlight)),
                                          rgb(colours.color(QPalette::Text)));
    return QColor(tint.red, tint.green, tint.blue);
}

// Paints what the core hands over, in the palette's colours.
class Painter final : public pane::PaintSink {
public:
    // Lives for one paint: it keeps references to the painter and the palette, and works out the
    // tint once for all the marks.
    Painter(QPainter& painter, const QPalette& colours)
        : painter_(painter), colours_(colours), tint_(markTint(colours)) {}

    void fillMark(pane::Rect area) override {
        painter_.fillRect(QRect(area.left, area.top, area.width, area.height), tint_);
    }

    void fillSelection(pane::Rect area) override {
        painter_.fillRect(QRect(area.left, area.top, area.width, area.height), colours_.color(QPalette::Highlight));
    }

    void drawText(pane::Fixed x, int baseline, std::u16string_view text, const std::vector<pane::Fixed>& advances,
                  pane::Role role) override {
        painter_.setPen(colours_.color(role == pane::Role::Selected ? QPalette::HighlightedText : QPalette::Text));
        // The core counts in fractions of a pixel, kPixel to one; x is made a double before the
        // division so that the fraction stays. An x of one and a half kPixel draws at 1.5.
        const QPointF at(static_cast<double>(x) / pane::kPixel, baseline);
        // Borrows the core's characters without copying them, which holds because the drawing is
        // done before the call returns.
        painter_.drawText(
            at, QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
        // Text still being composed is underlined one pixel below the baseline, as long as the sum
        // of its advances.
        if (role == pane::Role::Composition) {
            pane::Fixed width = 0;
            for (const pane::Fixed advance : advances) width += advance;
            painter_.drawLine(at + QPointF(0, 1), at + QPointF(static_cast<double>(width) / pane::kPixel, 1));
        }
    }

    void drawCaret(pane::Rect area) override {
        painter_.fillRect(QRect(area.left, area.top, area.width, area.height), colours_.color(QPalette::Text));
    }

private:
    QPainter& painter_;
    const QPalette& colours_;
    QColor tint_;
};

}  // namespace

// ---- Metrics

void TextPane::Metrics::reset(const QFont& font) {
    // Widths are kept in fractions, for rounding each character would add up along a line; rows
    // are whole pixels, and at least one high whatever the font reports.
    metrics_ = QFontMetricsF(font);
    const QFontMetrics whole(font);
    rowHeight_ = std::max(1, whole.lineSpacing());
    ascent_ = whole.ascent();
}

double TextPane::Metrics::advance(char32_t code) {
    // A code below 0x10000 is one UTF-16 unit; a higher one, such as U+1F600, needs a surrogate
    // pair, which fromUcs4() makes. Each is measured alone, without kerning to its neighbours.
    if (code < 0x10000) return metrics_.horizontalAdvance(QChar(static_cast<char16_t>(code)));
    return metrics_.horizontalAdvance(QString::fromUcs4(&code, 1));
}

// ---- Construction and content

TextPane::TextPane(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    setScrollBars(true, true);
    // Gives the core its metrics and viewport before there is text to lay out.
    resetFont();
    editor_.setTextChangeListener([this](const pane::TextChange& change) { announceTextChange(change); });
}

TextPane::~TextPane() = default;

std::string_view TextPane::line(std::size_t index) const noexcept {
    // An index past the end gives an empty view, the same as an empty line does. The view owns no
    // bytes, so a caller who keeps the text must copy it.
    return index < lineCount() ? editor_.lines()[index] : std::string_view();
}

void TextPane::clear() {
    // Comes before the core's change, and follow() after it; the other methods that set or append
    // lines keep this order.
    contentChanged();
    editor_.clear();
    follow();
}

void TextPane::setLines(const std::vector<std::string>& lines) {
    contentChanged();
    editor_.setLines(lines);
    follow();
}

void TextPane::appendLines(const LineStore& lines) {
    contentChanged();
    editor_.append(lines);
    follow();
}

void TextPane::appendLines(LineStore&& lines) {
    contentChanged();
    editor_.append(std::move(lines));
    follow();
}

void TextPane::pairWith(TextPane& partner) {
    editor_.pairWith(partner.editor_);
    follow();
}

void TextPane::appendMarks(PairMarks&& marks) {
    // Nothing to add means nothing to follow: an empty batch costs no look at the scroll bars.
    if (marks.empty()) return;
    editor_.appendMarks(std::move(marks));
    follow();
}

// Qualified, since the plain name would find this method itself.
QColor TextPane::markTint() const { return toolkit::qt::markTint(palette()); }

void TextPane::appendLine(std::string_view bytes) {
    LineStore one;
    one.append(bytes);
    appendLines(std::move(one));
}

// ---- Modes

void TextPane::setReadOnly(bool readOnly) {
    editor_.setReadOnly(readOnly);
    // Without this a read-only pane would still start compositions; inputMethodQuery() answers
    // ImEnabled by the same rule.
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    follow();
}

void TextPane::setWordWrap(bool wrap) {
    editor_.setWordWrap(wrap);
    follow();
}

void TextPane::setScrollBars(bool horizontal, bool vertical) {
    // On or off, but not as needed: a bar that came and went would resize the viewport, and with
    // it the width the core lays out for, while the bars are being set.
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextPane::setArrowCursor(bool arrow) { viewport()->setCursor(arrow ? Qt::ArrowCursor : Qt::IBeamCursor); }

// ---- Caret and selection

void TextPane::setSelection(Position anchor, Position caret) {
    editor_.select(anchor, caret);
    follow();
}

void TextPane::selectAll() {
    editor_.selectAll();
    follow();
}

QString TextPane::selectedText() { return toQString(editor_.selectedText()); }

void TextPane::copy() { editor_.perform(pane::Command::Copy); }

void TextPane::replaceText(Position from, Position to, std::u16string_view text) {
    guarded([&] { editor_.replace(from, to, text); });
}

std::u16string TextPane::clipboardText() { return fromQString(QGuiApplication::clipboard()->text()); }

bool TextPane::clipboardHasText() { return !QGuiApplication::clipboard()->text().isEmpty(); }

void TextPane::setClipboardText(std::u16string_view text) { QGuiApplication::clipboard()->setText(toQString(text)); }

// ---- What is shown

std::size_t TextPane::rowCount() { return editor_.rowCount(); }

QString TextPane::rowText(std::size_t row) { return toQString(editor_.rowText(row)); }

std::size_t TextPane::firstVisibleRow() { return editor_.firstVisibleRow(); }

qreal TextPane::wrapWidth() const { return editor_.wrapWidth(); }

QRect TextPane::caretRect() {
    const pane::Rect area = editor_.caretRect();
    return QRect(area.left, area.top, area.width, area.height);
}

QVariant TextPane::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return !editor_.readOnly();
    // caretRect_ is in the viewport's coordinates and Qt asks in the widget's: with the viewport
    // at (1, 1), a caret at (10, 20) is reported at (11, 21).
    case Qt::ImCursorRectangle: return QRect(caretRect_.translated(viewport()->pos()));
    case Qt::ImFont: return paintFont_;
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Following the core

void TextPane::reportFromLoop(std::exception_ptr error) noexcept {
    // The handler runs later from the event loop, not inside the event that failed. The captured
    // pointer keeps the exception alive until then, and a pane destroyed meanwhile gets no call.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            reportDelivered();
            if (failureHandler_) failureHandler_(error);
        },
        Qt::QueuedConnection);
}

// Call this after each change to the core, or the widget goes on showing the old state. The
// changes are taken once, at the top, and the rest acts on that copy.
void TextPane::follow() {
    const pane::Changes changes = editor_.takeChanges();
    // A hidden pane needs neither bars nor caret, so the core is not asked for them.
    if (isVisible()) {
        syncScrollBars();
        // Kept for the input method, whose queries may not lay anything out.
        if (const QRect caret = caretRect(); caret != caretRect_) {
            caretRect_ = caret;
            if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
        }
    }
    if (changes.repaint) {
        restartBlink();
        viewport()->update();
    }
    if (changes.outOfMemory) failed(std::make_exception_ptr(std::bad_alloc()), true);
    if (changes.userEdited) emit textEdited();
    announceCaret();
    // A timer of zero fires once the waiting events are handled, so a long layout leaves room for
    // input. One already running is left alone.
    if (editor_.layingOut() && !layoutTimer_.isActive()) layoutTimer_.start(0, this);
}

void TextPane::syncScrollBars() {
    const auto apply = [](QScrollBar* bar, const pane::ScrollBar& state) {
        // The range goes first, for setValue() cuts to the range in force: with the old maximum
        // 100, a value of 300 would end as 100.
        bar->setRange(0, state.maximum);
        bar->setPageStep(state.page);
        bar->setSingleStep(state.step);
        bar->setValue(state.value);
    };
    // Setting a bar calls scrollContentsBy(), which would hand the core the horizontal bar's old
    // value while the vertical one is being set.
    syncingBars_ = true;
    try {
        apply(verticalScrollBar(), editor_.verticalBar());
        apply(horizontalScrollBar(), editor_.horizontalBar());
    } catch (...) {
        // Left set, the flag would make the pane ignore the user's scrolling from then on.
        syncingBars_ = false;
        throw;
    }
    syncingBars_ = false;
}

// The distances are not needed: the bars already hold the new positions, and the whole viewport is
// painted again.
void TextPane::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    guardedShowing([this] {
        editor_.scrollVerticallyTo(verticalScrollBar()->value());
        editor_.scrollHorizontallyTo(horizontalScrollBar()->value());
    });
    viewport()->update();
}

void TextPane::resetFont() {
    paintFont_ = font();
    // Added to the font's own strategy, not put in its place. The core adds up widths of single
    // characters, so shaping such as kerning would draw the text away from its caret and
    // selection.
    paintFont_.setStyleStrategy(static_cast<QFont::StyleStrategy>(paintFont_.styleStrategy() | QFont::PreferNoShaping));
    // Must precede setFont(), which hands these metrics to the core.
    metrics_.reset(paintFont_);
    editor_.setFont(metrics_);
    editor_.setViewport(viewport()->width(), viewport()->height());
}

void TextPane::restartBlink() {
    if (!hasFocus()) return;
    // Each change starts with the caret visible, so that it does not vanish while the user types.
    caretShown_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers both halves, shown and hidden: 1000 ms gives a timer of 500. Below 2
    // the half would be 0, a timer that fires without pause.
    if (flashTime >= 2) blinkTimer_.start(flashTime / 2, this);
    else blinkTimer_.stop();  // a steady caret
}

// ---- Painting and geometry

void TextPane::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    painter.setFont(paintFont_);
    guardedShowing([&] {
        Painter sink(painter, colours);
        // QRect's bottom() is the last row inside: an area from 0 with height 20 has bottom 19, so
        // 20 is passed as the end. The caret is drawn in its shown half, and only with the focus.
        editor_.paint(sink, event->rect().top(), event->rect().bottom() + 1, hasFocus() && caretShown_);
    });
}

void TextPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's size leaves out the frame and the scroll bars, which the text cannot use.
    guardedShowing([this] { editor_.setViewport(viewport()->width(), viewport()->height()); });
}

void TextPane::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // While the pane was hidden, follow() passed over the bars and the caret; on showing, the core
    // gets the viewport anew.
    guardedShowing([this] { editor_.setViewport(viewport()->width(), viewport()->height()); });
}

void TextPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes every width and so the layout. The other changes touch colours alone,
    // which paintEvent() reads from the palette each time, so a repaint is enough.
    if (event->type() == QEvent::FontChange) guardedShowing([this] { resetFont(); });
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange ||
             event->type() == QEvent::ActivationChange)
        viewport()->update();
}

}  // namespace toolkit::qt
