#include "platform/toolkit/qt/TextPane.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/toolkit/DisplayText.h"

namespace toolkit::qt {

namespace {

constexpr int kLeftMargin = 2;  // keeps a caret at column 0 off the frame
constexpr int kCaretWidth = 1;
constexpr int kDragScrollInterval = 50;  // ms between rows while a drag is held outside
constexpr int kWheelNotch = 120;          // angle of one wheel step
// Lines from this many bytes on are laid out through the decoded-line cache,
// since painting needs them again and they are dear to decode twice.
constexpr std::size_t kLongLine = 4096;
constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// What Ctrl+Left and Ctrl+Right step over, and what a double click selects.
enum class CharClass { Blank, Word, Other };

CharClass classOf(char16_t unit) {
    if (isBlank(unit)) return CharClass::Blank;
    const QChar c(unit);
    if (c.isLetterOrNumber() || unit == u'_' || c.isSurrogate()) return CharClass::Word;
    return CharClass::Other;
}

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string_view viewOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int clampToInt(std::size_t value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

// Text that a key or an input method puts in: printable characters only.
bool isTypable(const QString& text) {
    if (text.isEmpty()) return false;
    const auto codes = text.toUcs4();
    return std::all_of(codes.begin(), codes.end(), [](char32_t code) { return QChar::isPrint(code); });
}

// `text` as its UTF-8 will show: a zero becomes the zero byte's symbol and a
// lone surrogate U+FFFD, so that displayText(toUtf8(text)) == text afterwards.
void normalizeForStore(std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t& unit = text[i];
        if (unit == 0) {
            unit = kZeroByteSymbol;
        } else if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            unit = 0xFFFD;
        }
    }
}

// Splits at "\r\n", "\n" and "\r".
std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> pieces(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            pieces.emplace_back();
        } else {
            pieces.back() += unit;
        }
    }
    return pieces;
}

}  // namespace

// ---- Advances

void TextPane::Advances::reset(const QFont& font) {
    metrics_ = QFontMetricsF(font);
    for (char32_t code = 0; code < kTableSize; ++code)
        table_[code] = metrics_.horizontalAdvance(QChar(static_cast<char16_t>(code)));
    widestAscii_ = *std::max_element(table_.begin() + ' ', table_.begin() + '~' + 1);
    map_.clear();
    average_ = std::max<qreal>(1, metrics_.averageCharWidth());
    tabWidth_ = 8 * average_;
}

qreal TextPane::Advances::rare(char32_t code) const {
    if (const auto found = map_.find(code); found != map_.end()) return found->second;
    if (map_.size() >= kMapCap) map_.clear();
    const qreal width = code < 0x10000 ? metrics_.horizontalAdvance(QChar(static_cast<char16_t>(code)))
                                       : metrics_.horizontalAdvance(QString::fromUcs4(&code, 1));
    map_.emplace(code, width);
    return width;
}

qreal TextPane::Advances::tabStop(qreal x) const { return (std::floor(x / tabWidth_) + 1) * tabWidth_; }

// ---- Construction and content

TextPane::TextPane(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    setScrollBars(true, true);
    resetFontMetrics();
}

TextPane::~TextPane() = default;

std::string_view TextPane::line(std::size_t index) const noexcept {
    return index < lines_.size() ? lines_[index] : std::string_view();
}

void TextPane::clear() {
    lines_.clear();
    contentReplaced();
}

void TextPane::setLines(const std::vector<std::string>& lines) {
    lines_.clear();
    for (const auto& line : lines) lines_.append(line);
    contentReplaced();
}

void TextPane::appendLines(const LineStore& lines) {
    if (lines.empty()) return;
    const std::size_t first = lines_.size();
    const std::size_t longestBefore = lines_.longestLine();
    lines_.append(lines);
    linesAppended(first, first == 0 || lines_.longestLine() != longestBefore);
}

void TextPane::appendLines(LineStore&& lines) {
    if (lines.empty()) return;
    const std::size_t first = lines_.size();
    const std::size_t longestBefore = lines_.longestLine();
    lines_.append(std::move(lines));
    linesAppended(first, first == 0 || lines_.longestLine() != longestBefore);
}

void TextPane::appendLine(std::string_view bytes) {
    const std::size_t first = lines_.size();
    const std::size_t longestBefore = lines_.longestLine();
    lines_.append(bytes);
    linesAppended(first, first == 0 || lines_.longestLine() != longestBefore);
}

void TextPane::contentReplaced() {
    forgetDecoded();
    widest_ = 0;
    wrap_.width = -1;
    caret_ = anchor_ = Position{};
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    dragging_ = false;
    dragTimer_.stop();
    measureLongest();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void TextPane::linesAppended(std::size_t first, bool longestChanged) {
    // Existing lines keep their indices and bytes, so the cache stays right.
    if (wrapLayoutCurrent())
        relayLines(first, 0, lines_.size() - first);
    else
        wrap_.width = -1;
    if (longestChanged) measureLongest();
    updateScrollBars();
    viewport()->update();
}

// ---- Modes

void TextPane::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

void TextPane::setWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    wrap_.width = -1;
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    ensureCaretVisible();
    viewport()->update();
}

void TextPane::setScrollBars(bool horizontal, bool vertical) {
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextPane::setArrowCursor(bool arrow) {
    arrowCursor_ = arrow;
    viewport()->setCursor(arrow ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// ---- Caret and selection, by the interface

void TextPane::setCaretPosition(Position caret) { setSelection(caret, caret); }

void TextPane::setSelection(Position anchor, Position caret) {
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void TextPane::selectAll() {
    setSelection(Position{}, Position{kNoLine, kNoLine});
}

QString TextPane::selectedText() const {
    const Position start = selectionStart();
    const Position end = selectionEnd();
    QString result;
    if (start == end || lines_.empty()) return result;
    std::u16string text;
    for (std::size_t line = start.line; line <= end.line && line < lines_.size(); ++line) {
        decodeInto(lines_[line], text);
        const std::size_t from = std::min(line == start.line ? start.column : 0, text.size());
        const std::size_t to = std::max(from, std::min(line == end.line ? end.column : text.size(), text.size()));
        if (line != start.line) result += QLatin1Char('\n');
        result += toQString(std::u16string_view(text).substr(from, to - from));
    }
    return result;
}

void TextPane::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

// ---- What is shown

std::size_t TextPane::rowCount() const {
    if (lines_.empty()) return 1;  // the empty line the caret stands on
    if (!wordWrap_) return lines_.size();
    ensureLayout();
    return wrap_.firstRow.back();
}

QString TextPane::rowText(std::size_t row) const {
    const RowSpan span = rowSpan(row);
    const auto line = decoded(span.line);
    return toQString(std::u16string_view(line->text).substr(span.begin, span.end - span.begin));
}

std::size_t TextPane::firstVisibleRow() const {
    return std::min(static_cast<std::size_t>(verticalScrollBar()->value()), rowCount() - 1);
}

qreal TextPane::wrapWidth() const {
    return std::max<qreal>(1, viewport()->width() - kLeftMargin - kCaretWidth);
}

QRect TextPane::caretRect() const {
    const std::size_t row = rowOf(caret_, caretAtRowEnd_);
    const RowSpan span = rowSpan(row);
    const qreal x = textLeft() + xInRow(span, *shown(span.line), caret_.column);
    // Far off rows stay far off without overflowing int.
    const auto offset = static_cast<long long>(row) - static_cast<long long>(firstVisibleRow());
    const long long top = std::clamp(offset, -2LL, viewport()->height() / rowHeight_ + 2LL) * rowHeight_;
    return QRect(static_cast<int>(std::floor(x)), static_cast<int>(top), kCaretWidth, rowHeight_);
}

QVariant TextPane::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return QRect(caretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return paintFont_;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Decoding and measuring

std::shared_ptr<TextPane::DecodedLine> TextPane::decoded(std::size_t line) const {
    if (line >= lines_.size()) return std::make_shared<DecodedLine>();
    CacheSlot& slot = cache_[line % kCacheSlots];
    if (slot.line == line) return slot.decoded;
    auto fresh = std::make_shared<DecodedLine>();
    decodeInto(lines_[line], fresh->text);
    keepDecoded(line, fresh);
    return fresh;
}

void TextPane::keepDecoded(std::size_t line, const std::shared_ptr<DecodedLine>& decoded) const {
    CacheSlot& slot = cache_[line % kCacheSlots];
    if (slot.decoded) cachedUnits_ -= slot.decoded->text.size();
    slot = CacheSlot{};
    if (cachedUnits_ + decoded->text.size() > kCacheBudget) forgetDecoded();
    slot.line = line;
    slot.decoded = decoded;
    cachedUnits_ += decoded->text.size();
}

void TextPane::forgetDecoded() const {
    cache_.fill(CacheSlot{});
    cachedUnits_ = 0;
}

void TextPane::decodeInto(std::string_view bytes, std::u16string& text) const {
    ++decodeCount_;
    // ASCII shows unit for unit, as displayText() gives it, and this way
    // reuses `text` instead of building a new string for each of a million lines.
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        text.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char16_t unit = static_cast<unsigned char>(bytes[i]);
            text[i] = unit == 0 ? kZeroByteSymbol : unit == u'\n' ? kLineFeedSymbol : unit;
        }
        return;
    }
    text = displayText(bytes);
}

std::shared_ptr<TextPane::DecodedLine> TextPane::shown(std::size_t line) const {
    auto decodedLine = decoded(line);
    if (!wordWrap_) {
        measure(*decodedLine);
        noteWidth(decodedLine->width);
    }
    return decodedLine;
}

std::size_t TextPane::lineLength(std::size_t line) const { return decoded(line)->text.size(); }

inline std::size_t TextPane::step(std::u16string_view text, std::size_t at, qreal& x) const {
    const char16_t unit = text[at];
    if (unit == u'\t') {
        x = advances_.tabStop(x);
        return at + 1;
    }
    if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
        x += advances_.of(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00));
        return at + 2;
    }
    x += advances_.of(unit);
    return at + 1;
}

void TextPane::measure(DecodedLine& line) const {
    if (line.width >= 0) return;
    line.checkpoints.clear();
    qreal x = 0;
    std::size_t nextCheckpoint = kCheckpointStride;
    for (std::size_t at = 0; at < line.text.size();) {
        if (at >= nextCheckpoint) {
            line.checkpoints.push_back({at, x});
            nextCheckpoint = at + kCheckpointStride;
        }
        at = step(line.text, at, x);
    }
    line.width = x;
}

void TextPane::noteWidth(qreal width) const {
    if (width <= widest_) return;
    widest_ = width;
    if (!wordWrap_) updateScrollBars();
}

void TextPane::measureLongest() const {
    if (lines_.empty()) return;
    const auto longest = decoded(lines_.longestLine());
    measure(*longest);
    noteWidth(longest->width);
}

void TextPane::resetFontMetrics() {
    paintFont_ = font();
    paintFont_.setStyleStrategy(static_cast<QFont::StyleStrategy>(paintFont_.styleStrategy() | QFont::PreferNoShaping));
    advances_.reset(paintFont_);
    const QFontMetrics metrics(paintFont_);
    rowHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
    forgetDecoded();  // widths and checkpoints belong to the old font
    widest_ = 0;
    wrap_.width = -1;
    measureLongest();
    updateScrollBars();
    viewport()->update();
}

// ---- Rows

bool TextPane::layoutNeeded() const { return wordWrap_ && wrap_.width != wrapWidth(); }

bool TextPane::wrapLayoutCurrent() const {
    // A hidden pane is laid out when shown, at the width it then has.
    return wordWrap_ && isVisible() && !layoutNeeded();
}

void TextPane::ensureLayout() const {
    if (!layoutNeeded()) return;
    // Keep the text at the top of the view there when the width changes.
    std::optional<Position> top;
    if (wrap_.width >= 0 && !lines_.empty() && verticalScrollBar()->value() > 0) {
        const RowSpan span = laidOutSpan(std::min(static_cast<std::size_t>(verticalScrollBar()->value()),
                                                  wrap_.firstRow.back() - 1));
        top = Position{span.line, span.begin};
    }
    wrap_.width = wrapWidth();
    wrap_.firstRow.assign(1, 0);
    wrap_.breaks.clear();
    breakLines(0, lines_.size(), 0, wrap_.firstRow, wrap_.breaks);
    if (top) {
        updateScrollBars();
        verticalScrollBar()->setValue(clampToInt(rowOf(*top, false)));
    }
}

// Tells, without decoding, that a line surely fits in one row: a line of
// printable ASCII is at most as wide as as many of the widest of them.
bool TextPane::fitsOneRow(std::string_view bytes) const {
    if (static_cast<qreal>(bytes.size()) * advances_.widestPrintableAscii() > wrap_.width) return false;
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= ' ' && byte <= '~'; });
}

void TextPane::breakRows(std::u16string_view text, std::vector<std::size_t>& breaks) const {
    const qreal width = wrap_.width;
    std::size_t rowStart = 0;
    std::size_t blankEnd = 0;  // just past the row's last blank; rowStart when it has none
    qreal x = 0;
    for (std::size_t at = 0; at < text.size();) {
        qreal right = x;
        const std::size_t next = step(text, at, right);
        if (right <= width || at == rowStart) {  // a row holds one character at least
            if (isBlank(text[at])) blankEnd = next;
            x = right;
            at = next;
            continue;
        }
        std::size_t breakAt;
        if (isBlank(text[at]))
            breakAt = next;  // a blank that does not fit hangs past the row's end
        else if (blankEnd > rowStart)
            breakAt = blankEnd;
        else
            breakAt = at;
        if (breakAt >= text.size()) break;
        breaks.push_back(breakAt);
        rowStart = blankEnd = at = breakAt;
        x = 0;
    }
}

void TextPane::breakLines(std::size_t first, std::size_t count, std::size_t startRow,
                          std::vector<std::size_t>& rowEnds, std::vector<std::size_t>& breaks) const {
    std::u16string scratch;
    std::size_t row = startRow;
    for (std::size_t line = first; line < first + count; ++line) {
        const std::size_t breaksBefore = breaks.size();
        const std::string_view bytes = lines_[line];
        if (fitsOneRow(bytes)) {
            // one row, no breaks
        } else if (bytes.size() >= kLongLine) {
            breakRows(decoded(line)->text, breaks);
        } else {
            decodeInto(bytes, scratch);
            breakRows(scratch, breaks);
        }
        row += 1 + (breaks.size() - breaksBefore);
        rowEnds.push_back(row);
    }
}

void TextPane::relayLines(std::size_t first, std::size_t oldCount, std::size_t newCount) const {
    auto& firstRow = wrap_.firstRow;
    auto& breaks = wrap_.breaks;
    std::vector<std::size_t> rowEnds;
    std::vector<std::size_t> newBreaks;
    rowEnds.reserve(newCount);
    breakLines(first, newCount, firstRow[first], rowEnds, newBreaks);
    const std::size_t oldEnd = firstRow[first + oldCount];
    const std::size_t newEnd = newCount == 0 ? firstRow[first] : rowEnds.back();

    const auto oldBreaks = breaks.begin() + static_cast<std::ptrdiff_t>(firstRow[first] - first);
    const auto oldBreaksEnd = breaks.begin() + static_cast<std::ptrdiff_t>(oldEnd - (first + oldCount));
    breaks.insert(breaks.erase(oldBreaks, oldBreaksEnd), newBreaks.begin(), newBreaks.end());

    const auto oldEnds = firstRow.begin() + static_cast<std::ptrdiff_t>(first + 1);
    const auto tail = firstRow.erase(oldEnds, oldEnds + static_cast<std::ptrdiff_t>(oldCount));
    for (auto it = tail; it != firstRow.end(); ++it) *it = *it - oldEnd + newEnd;
    firstRow.insert(firstRow.begin() + static_cast<std::ptrdiff_t>(first + 1), rowEnds.begin(), rowEnds.end());
}

TextPane::RowSpan TextPane::rowSpan(std::size_t row) const {
    row = std::min(row, rowCount() - 1);
    if (lines_.empty()) return RowSpan{};
    if (!wordWrap_) return RowSpan{row, 0, lineLength(row), true};
    ensureLayout();
    return laidOutSpan(row);
}

TextPane::RowSpan TextPane::laidOutSpan(std::size_t row) const {
    const auto& firstRow = wrap_.firstRow;
    const std::size_t line = static_cast<std::size_t>(std::upper_bound(firstRow.begin(), firstRow.end(), row) - firstRow.begin()) - 1;
    const std::size_t index = row - firstRow[line];  // of the row within its line
    const std::size_t lineBreaks = firstRow[line] - line;
    RowSpan span;
    span.line = line;
    span.begin = index == 0 ? 0 : wrap_.breaks[lineBreaks + index - 1];
    span.lastOfLine = row + 1 == firstRow[line + 1];
    span.end = span.lastOfLine ? lineLength(line) : wrap_.breaks[lineBreaks + index];
    return span;
}

std::size_t TextPane::rowOf(Position position, bool atRowEnd) const {
    if (lines_.empty()) return 0;
    const std::size_t line = std::min(position.line, lines_.size() - 1);
    if (!wordWrap_) return line;
    ensureLayout();
    const auto& firstRow = wrap_.firstRow;
    const auto begin = wrap_.breaks.begin() + static_cast<std::ptrdiff_t>(firstRow[line] - line);
    const auto end = begin + static_cast<std::ptrdiff_t>(firstRow[line + 1] - firstRow[line] - 1);
    auto index = static_cast<std::size_t>(std::upper_bound(begin, end, position.column) - begin);
    if (atRowEnd && index > 0 && *(begin + static_cast<std::ptrdiff_t>(index) - 1) == position.column) --index;
    return firstRow[line] + index;
}

qreal TextPane::xInRow(const RowSpan& span, const DecodedLine& line, std::size_t column) const {
    std::size_t at = span.begin;
    qreal x = 0;
    if (!wordWrap_) {
        const auto& points = line.checkpoints;
        const auto after = std::upper_bound(points.begin(), points.end(), column,
                                            [](std::size_t c, const DecodedLine::Checkpoint& p) { return c < p.column; });
        if (after != points.begin()) {
            at = std::prev(after)->column;
            x = std::prev(after)->x;
        }
    }
    column = std::min(column, span.end);
    while (at < column) at = step(line.text, at, x);
    return x;
}

std::size_t TextPane::columnAtX(const RowSpan& span, const DecodedLine& line, qreal x, bool& atRowEnd) const {
    std::size_t at = span.begin;
    qreal left = 0;
    if (!wordWrap_) {
        const auto& points = line.checkpoints;
        const auto after = std::upper_bound(points.begin(), points.end(), x,
                                            [](qreal value, const DecodedLine::Checkpoint& p) { return value < p.x; });
        if (after != points.begin()) {
            at = std::prev(after)->column;
            left = std::prev(after)->x;
        }
    }
    while (at < span.end) {
        qreal right = left;
        const std::size_t next = step(line.text, at, right);
        if (x < (left + right) / 2) break;
        at = next;
        left = right;
    }
    atRowEnd = at == span.end && !span.lastOfLine;
    return at;
}

TextPane::Position TextPane::positionAt(QPoint viewportPoint, bool& atRowEnd) const {
    const long long offset = static_cast<long long>(std::floor(static_cast<double>(viewportPoint.y()) / rowHeight_));
    const long long row = std::clamp(static_cast<long long>(firstVisibleRow()) + offset, 0LL,
                                     static_cast<long long>(rowCount()) - 1);
    const RowSpan span = rowSpan(static_cast<std::size_t>(row));
    const std::size_t column = columnAtX(span, *shown(span.line), viewportPoint.x() - textLeft(), atRowEnd);
    return Position{span.line, column};
}

std::size_t TextPane::visibleRows() const {
    return static_cast<std::size_t>(std::max(1, viewport()->height() / rowHeight_));
}

qreal TextPane::textLeft() const {
    return kLeftMargin - (wordWrap_ ? 0 : horizontalScrollBar()->value());
}

// ---- Scrolling

void TextPane::updateScrollBars() const {
    if (!isVisible()) return;  // showEvent() comes back here
    ensureLayout();
    const std::size_t rows = rowCount();
    const std::size_t page = visibleRows();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, clampToInt(rows > page ? rows - page : 0));
    vertical->setPageStep(clampToInt(page));
    vertical->setSingleStep(1);

    const int width = viewport()->width();
    const double content = wordWrap_ ? 0 : std::ceil(widest_) + kLeftMargin + kCaretWidth;
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, static_cast<int>(std::clamp(content - width, 0.0, static_cast<double>(INT_MAX))));
    horizontal->setPageStep(std::max(1, width));
    horizontal->setSingleStep(std::max(1, static_cast<int>(advances_.averageWidth())));
}

void TextPane::scrollContentsBy(int, int) { viewport()->update(); }

void TextPane::ensureCaretVisible() {
    if (!isVisible()) {
        revealCaretOnShow_ = true;
        return;
    }
    const std::size_t row = rowOf(caret_, caretAtRowEnd_);
    const std::size_t first = static_cast<std::size_t>(verticalScrollBar()->value());
    const std::size_t page = visibleRows();
    if (row < first)
        verticalScrollBar()->setValue(clampToInt(row));
    else if (row >= first + page)
        verticalScrollBar()->setValue(clampToInt(row - page + 1));
    if (wordWrap_) return;

    const RowSpan span = rowSpan(row);
    const qreal x = xInRow(span, *shown(span.line), caret_.column);
    const qreal left = horizontalScrollBar()->value();
    const qreal width = std::max(1, viewport()->width() - kLeftMargin - kCaretWidth);
    // Jump by a good part of the width, so that typing on does not scroll at every key.
    if (x < left)
        horizontalScrollBar()->setValue(static_cast<int>(std::max<qreal>(0, x - width / 3)));
    else if (x > left + width)
        horizontalScrollBar()->setValue(static_cast<int>(std::min<qreal>(INT_MAX, x - width * 2 / 3)));
}

// ---- Caret movement

TextPane::Position TextPane::clamp(Position position) const {
    if (lines_.empty()) return Position{};
    position.line = std::min(position.line, lines_.size() - 1);
    const auto line = decoded(position.line);
    const std::u16string_view text = line->text;
    position.column = std::min(position.column, text.size());
    if (position.column > 0 && position.column < text.size() && isLowSurrogate(text[position.column]) &&
        isHighSurrogate(text[position.column - 1]))
        --position.column;
    return position;
}

TextPane::Position TextPane::before(Position position) const {
    if (position.column == 0)
        return position.line == 0 ? position : Position{position.line - 1, lineLength(position.line - 1)};
    const auto line = decoded(position.line);
    --position.column;
    if (position.column > 0 && isLowSurrogate(line->text[position.column]) &&
        isHighSurrogate(line->text[position.column - 1]))
        --position.column;
    return position;
}

TextPane::Position TextPane::after(Position position) const {
    const auto line = decoded(position.line);
    const std::u16string_view text = line->text;
    if (position.column >= text.size())
        return position.line + 1 < lines_.size() ? Position{position.line + 1, 0} : position;
    qreal ignored = 0;
    position.column = step(text, position.column, ignored);
    return position;
}

TextPane::Position TextPane::wordLeft(Position position) const {
    if (position.column == 0)
        return position.line == 0 ? position : Position{position.line - 1, lineLength(position.line - 1)};
    const auto line = decoded(position.line);
    const std::u16string_view text = line->text;
    std::size_t column = std::min(position.column, text.size());
    while (column > 0 && isBlank(text[column - 1])) --column;
    if (column > 0) {
        const CharClass word = classOf(text[column - 1]);
        while (column > 0 && classOf(text[column - 1]) == word) --column;
    }
    return Position{position.line, column};
}

TextPane::Position TextPane::wordRight(Position position) const {
    const auto line = decoded(position.line);
    const std::u16string_view text = line->text;
    if (position.column >= text.size())
        return position.line + 1 < lines_.size() ? Position{position.line + 1, 0} : position;
    std::size_t column = position.column;
    const CharClass word = classOf(text[column]);
    if (word != CharClass::Blank)
        while (column < text.size() && classOf(text[column]) == word) ++column;
    while (column < text.size() && isBlank(text[column])) ++column;
    return Position{position.line, column};
}

void TextPane::moveCaret(Position to, bool extend, bool atRowEnd) {
    caret_ = to;
    if (!extend) anchor_ = to;
    caretAtRowEnd_ = atRowEnd;
    desiredX_ = -1;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void TextPane::moveVertically(std::ptrdiff_t rows, bool extend) {
    const std::size_t row = rowOf(caret_, caretAtRowEnd_);
    qreal x = desiredX_;
    if (x < 0) {
        const RowSpan span = rowSpan(row);
        x = xInRow(span, *shown(span.line), caret_.column);
    }
    const auto last = static_cast<std::ptrdiff_t>(rowCount()) - 1;
    const auto target = std::clamp(static_cast<std::ptrdiff_t>(row) + rows, std::ptrdiff_t{0}, last);
    const RowSpan span = rowSpan(static_cast<std::size_t>(target));
    bool atRowEnd = false;
    const std::size_t column = columnAtX(span, *shown(span.line), x, atRowEnd);
    moveCaret(Position{span.line, column}, extend, atRowEnd);
    desiredX_ = x;
}

void TextPane::selectWordAt(Position position) {
    const auto line = decoded(position.line);
    const std::u16string_view text = line->text;
    if (text.empty()) {
        moveCaret(position, false);
        return;
    }
    const std::size_t at = std::min(position.column, text.size() - 1);
    const CharClass word = classOf(text[at]);
    std::size_t begin = at;
    std::size_t end = at + 1;
    while (begin > 0 && classOf(text[begin - 1]) == word) --begin;
    while (end < text.size() && classOf(text[end]) == word) ++end;
    anchor_ = Position{position.line, begin};
    caret_ = Position{position.line, end};
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void TextPane::restartBlink() {
    if (!hasFocus()) return;
    caretShown_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime >= 2)
        blinkTimer_.start(flashTime / 2, this);
    else
        blinkTimer_.stop();  // a steady caret
}

// ---- Editing

void TextPane::replaceSelection(std::u16string_view text) {
    std::vector<std::u16string> pieces = splitLines(text);
    const Position start = clamp(selectionStart());
    const Position end = clamp(selectionEnd());
    const std::size_t newLines = pieces.size();
    const std::size_t caretColumn = (newLines == 1 ? start.column : 0) + pieces.back().size();
    pieces.front().insert(0, decoded(start.line)->text, 0, start.column);
    pieces.back().append(decoded(end.line)->text, end.column);
    replaceLines(start.line, lines_.empty() ? 0 : end.line - start.line + 1, std::move(pieces));
    caret_ = anchor_ = Position{start.line + newLines - 1, caretColumn};
}

void TextPane::replaceLines(std::size_t first, std::size_t count, std::vector<std::u16string> texts) {
    std::vector<std::string> bytes;
    bytes.reserve(texts.size());
    for (auto& text : texts) {
        normalizeForStore(text);
        bytes.push_back(toUtf8(text));
    }
    lines_.replace(first, count, bytes);
    // Lines after the edit may have moved; the edited ones are decoded already.
    forgetDecoded();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto line = std::make_shared<DecodedLine>();
        line->text = std::move(texts[i]);
        keepDecoded(first + i, line);
    }
    if (wrapLayoutCurrent())
        relayLines(first, count, bytes.size());
    else
        wrap_.width = -1;
    if (!wordWrap_)
        for (std::size_t i = 0; i < bytes.size(); ++i) shown(first + i);
    updateScrollBars();
}

void TextPane::userEdited() {
    caretAtRowEnd_ = false;
    desiredX_ = -1;
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    emit textEdited();
}

// ---- Keys

enum class TextPane::Action {
    None,
    Left, Right, Up, Down, RowStart, RowEnd, PageUp, PageDown, TextStart, TextEnd, WordLeft, WordRight,
    SelectAll, Copy,
    // editing, only when not read-only
    Cut, Paste, Backspace, Delete, NewLine, Type,
};

TextPane::Action TextPane::actionFor(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    // Alt and Meta combinations, Escape, Tab and Ctrl+Enter are the window's.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return Action::None;
    Action action = Action::None;
    if (control) {
        switch (event.key()) {
        case Qt::Key_Left: action = Action::WordLeft; break;
        case Qt::Key_Right: action = Action::WordRight; break;
        case Qt::Key_Home: action = Action::TextStart; break;
        case Qt::Key_End: action = Action::TextEnd; break;
        case Qt::Key_A: action = shift ? Action::None : Action::SelectAll; break;
        case Qt::Key_C:
        case Qt::Key_Insert: action = shift ? Action::None : Action::Copy; break;
        case Qt::Key_V: action = shift ? Action::None : Action::Paste; break;
        case Qt::Key_X: action = shift ? Action::None : Action::Cut; break;
        default: break;
        }
    } else {
        switch (event.key()) {
        case Qt::Key_Left: action = Action::Left; break;
        case Qt::Key_Right: action = Action::Right; break;
        case Qt::Key_Up: action = Action::Up; break;
        case Qt::Key_Down: action = Action::Down; break;
        case Qt::Key_Home: action = Action::RowStart; break;
        case Qt::Key_End: action = Action::RowEnd; break;
        case Qt::Key_PageUp: action = Action::PageUp; break;
        case Qt::Key_PageDown: action = Action::PageDown; break;
        case Qt::Key_Insert: action = shift ? Action::Paste : Action::None; break;
        case Qt::Key_Delete: action = shift ? Action::Cut : Action::Delete; break;
        case Qt::Key_Backspace: action = Action::Backspace; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: action = Action::NewLine; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape: break;
        default: action = isTypable(event.text()) ? Action::Type : Action::None; break;
        }
    }
    if (readOnly_ && action >= Action::Cut) return Action::None;
    return action;
}

void TextPane::perform(Action action, bool extend, const QString& text) {
    switch (action) {
    case Action::None:
        break;
    case Action::Left:
        if (hasSelectedText() && !extend)
            moveCaret(selectionStart(), false);
        else
            moveCaret(before(caret_), extend);
        break;
    case Action::Right:
        if (hasSelectedText() && !extend)
            moveCaret(selectionEnd(), false);
        else
            moveCaret(after(caret_), extend);
        break;
    case Action::Up: moveVertically(-1, extend); break;
    case Action::Down: moveVertically(1, extend); break;
    case Action::PageUp:
    case Action::PageDown: {
        // The view moves by a page and the caret with it, keeping its place on the screen.
        const auto page = static_cast<std::ptrdiff_t>(visibleRows());
        const std::ptrdiff_t rows = action == Action::PageUp ? -page : page;
        QScrollBar* vertical = verticalScrollBar();
        vertical->setValue(static_cast<int>(std::clamp<std::ptrdiff_t>(vertical->value() + rows, 0, INT_MAX)));
        moveVertically(rows, extend);
        break;
    }
    case Action::RowStart: {
        const RowSpan span = rowSpan(rowOf(caret_, caretAtRowEnd_));
        moveCaret(Position{span.line, span.begin}, extend);
        break;
    }
    case Action::RowEnd: {
        const RowSpan span = rowSpan(rowOf(caret_, caretAtRowEnd_));
        moveCaret(Position{span.line, span.end}, extend, !span.lastOfLine);
        break;
    }
    case Action::TextStart: moveCaret(Position{}, extend); break;
    case Action::TextEnd: moveCaret(clamp(Position{kNoLine, kNoLine}), extend); break;
    case Action::WordLeft: moveCaret(wordLeft(caret_), extend); break;
    case Action::WordRight: moveCaret(wordRight(caret_), extend); break;
    case Action::SelectAll: selectAll(); break;
    case Action::Copy: copy(); break;
    case Action::Cut:
        if (hasSelectedText()) {
            copy();
            replaceSelection(u"");
            userEdited();
        }
        break;
    case Action::Paste: {
        const QString pasted = QGuiApplication::clipboard()->text();
        if (pasted.isEmpty()) break;
        replaceSelection(viewOf(pasted));
        userEdited();
        break;
    }
    case Action::Backspace:
    case Action::Delete:
        if (!hasSelectedText()) anchor_ = action == Action::Backspace ? before(caret_) : after(caret_);
        if (hasSelectedText()) {
            replaceSelection(u"");
            userEdited();
        }
        break;
    case Action::NewLine:
        replaceSelection(u"\n");
        userEdited();
        break;
    case Action::Type:
        replaceSelection(viewOf(text));
        userEdited();
        break;
    }
}

bool TextPane::event(QEvent* event) {
    // Keys the pane acts on reach it before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && actionFor(*static_cast<QKeyEvent*>(event)) != Action::None) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TextPane::keyPressEvent(QKeyEvent* event) {
    const Action action = actionFor(*event);
    if (action == Action::None) {
        event->ignore();  // the parent's, as Tab, Escape and Ctrl+Enter are
        return;
    }
    perform(action, event->modifiers() & Qt::ShiftModifier, event->text());
    event->accept();
}

void TextPane::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (readOnly_ || commit.isEmpty()) {
        event->ignore();
        return;
    }
    replaceSelection(viewOf(commit));
    userEdited();
    event->accept();
}

// ---- Mouse

void TextPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    bool atRowEnd = false;
    const Position position = positionAt(event->position().toPoint(), atRowEnd);
    moveCaret(position, event->modifiers() & Qt::ShiftModifier, atRowEnd);
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
}

void TextPane::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    dragTo(dragPoint_);
    // Held outside, the drag goes on scrolling by itself.
    if (viewport()->rect().contains(dragPoint_))
        dragTimer_.stop();
    else if (!dragTimer_.isActive())
        dragTimer_.start(kDragScrollInterval, this);
}

void TextPane::dragTo(QPoint viewportPoint) {
    bool atRowEnd = false;
    const Position position = positionAt(viewportPoint, atRowEnd);
    moveCaret(position, true, atRowEnd);
}

void TextPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    dragTimer_.stop();
}

void TextPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    bool atRowEnd = false;
    selectWordAt(positionAt(event->position().toPoint(), atRowEnd));
    dragging_ = false;
}

void TextPane::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (angle.y() != 0) {
        wheelRemainder_ += angle.y();
        const int steps = wheelRemainder_ / kWheelNotch;
        wheelRemainder_ -= steps * kWheelNotch;
        QScrollBar* vertical = verticalScrollBar();
        vertical->setValue(vertical->value() - steps * QApplication::wheelScrollLines());
    } else if (angle.x() != 0 && !wordWrap_) {
        QScrollBar* horizontal = horizontalScrollBar();
        horizontal->setValue(horizontal->value() - angle.x() * 3 * horizontal->singleStep() / kWheelNotch);
    }
    event->accept();
}

// ---- Focus, timers, geometry

void TextPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextPane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    caretShown_ = false;
    viewport()->update();
}

void TextPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == dragTimer_.timerId()) {
        dragTo(dragPoint_);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextPane::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollBars();
    if (revealCaretOnShow_) {
        revealCaretOnShow_ = false;
        ensureCaretVisible();
    }
}

void TextPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) resetFontMetrics();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange ||
             event->type() == QEvent::ActivationChange)
        viewport()->update();
}

// ---- Painting

void TextPane::paintEvent(QPaintEvent* event) {
    ensureLayout();
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    painter.setFont(paintFont_);
    const std::size_t rows = rowCount();
    const int bottom = event->rect().bottom();
    int top = 0;
    for (std::size_t row = firstVisibleRow(); row < rows && top <= bottom; ++row, top += rowHeight_) {
        if (top + rowHeight_ <= event->rect().top()) continue;
        const RowSpan span = rowSpan(row);
        paintRow(painter, span, *shown(span.line), top);
    }
    if (hasFocus() && caretShown_) painter.fillRect(caretRect(), colours.color(QPalette::Text));
}

void TextPane::paintRow(QPainter& painter, const RowSpan& span, const DecodedLine& line, int top) const {
    const std::u16string_view text = line.text;
    const qreal origin = textLeft();  // the viewport's x of the row's x 0
    const qreal visibleLeft = -origin;
    const qreal visibleRight = viewport()->width() - origin;
    const QPalette& colours = palette();

    // The selection's part of this row, as columns.
    std::size_t selectedBegin = span.begin;
    std::size_t selectedEnd = span.begin;
    bool lineEndSelected = false;
    const Position start = selectionStart();
    const Position end = selectionEnd();
    if (start != end && span.line >= start.line && span.line <= end.line) {
        selectedBegin = std::clamp(span.line == start.line ? start.column : 0, span.begin, span.end);
        selectedEnd = std::clamp(span.line == end.line ? end.column : span.end, span.begin, span.end);
        lineEndSelected = span.line < end.line && span.lastOfLine;
    }
    if (selectedBegin < selectedEnd || lineEndSelected) {
        const qreal left = xInRow(span, line, selectedBegin);
        qreal right = xInRow(span, line, selectedEnd);
        if (lineEndSelected) right += advances_.of(u' ');  // the line end, shown as one blank
        painter.fillRect(QRectF(origin + left, top, right - left, rowHeight_), colours.color(QPalette::Highlight));
    }

    // Start at the first character that reaches into view, from a checkpoint
    // when the line has them.
    std::size_t at = span.begin;
    qreal x = 0;
    if (!wordWrap_) {
        const auto& points = line.checkpoints;
        const auto after = std::upper_bound(points.begin(), points.end(), visibleLeft,
                                            [](qreal value, const DecodedLine::Checkpoint& p) { return value < p.x; });
        if (after != points.begin()) {
            at = std::prev(after)->column;
            x = std::prev(after)->x;
        }
    }
    while (at < span.end) {
        qreal right = x;
        const std::size_t next = step(text, at, right);
        if (right > visibleLeft) break;
        at = next;
        x = right;
    }

    // Runs of text between tabs and selection edges, each drawn at the x its
    // advances give, so that the caret and the mouse agree with what shows.
    const qreal baseline = top + ascent_;
    std::size_t runBegin = at;
    qreal runX = x;
    const auto drawRun = [&](std::size_t runEnd) {
        if (runEnd <= runBegin) return;
        const bool selected = runBegin >= selectedBegin && runBegin < selectedEnd;
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(QPointF(origin + runX, baseline),
                         QString::fromRawData(reinterpret_cast<const QChar*>(text.data() + runBegin),
                                              static_cast<qsizetype>(runEnd - runBegin)));
    };
    while (at < span.end && x < visibleRight) {
        const bool tab = text[at] == u'\t';
        if (tab || at == selectedBegin || at == selectedEnd) {
            drawRun(at);
            runBegin = at;
            runX = x;
        }
        at = step(text, at, x);
        if (tab) {
            runBegin = at;
            runX = x;
        }
    }
    drawRun(at);
}

}  // namespace toolkit::qt
