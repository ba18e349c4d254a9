#include "QtControls.h"

#include <cmath>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <filesystem>
#include <utility>

#include "platform/toolkit/text/DisplayText.h"
#include "platform/toolkit/FileUris.h"

namespace toolkit::qt {

namespace {

// The classic sizeable frame that the window was designed with: outer sizes
// in the window description include it.
constexpr int kFrameBorder = 4;
constexpr int kCaptionHeight = 19;

// Faces that stand in for the design face where it is missing, with about
// its metrics.
const QStringList kReplacementFaces = {"Liberation Sans", "Arimo", "DejaVu Sans"};

FocusCause causeOf(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return FocusCause::Keyboard;
    case Qt::MouseFocusReason: return FocusCause::Mouse;
    case Qt::OtherFocusReason: return FocusCause::Code;
    default: return FocusCause::WindowActivation;
    }
}

// The character that a key gives, as a text box sees it typed: 0 for keys
// that type nothing.
char32_t typedCharacter(const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (enter) {
        if (event.modifiers() & Qt::AltModifier) return 0;
        return event.modifiers() & Qt::ControlModifier ? U'\n' : U'\r';
    }
    const QString text = event.text();
    if (text.isEmpty() || (event.modifiers() & Qt::AltModifier)) return 0;
    return text.toUcs4().value(0);
}

// The local files of a drag, from its text/uri-list, with their names as
// bytes: a name that is no UTF-8 keeps its own.
DraggedFiles draggedFilesOf(const QMimeData* data) {
    DraggedFiles files;
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list"))) return files;
    const QByteArray list = data->data(QStringLiteral("text/uri-list"));
    files.onlyLocalFiles = true;
    for (const std::string_view uri : uriListEntries({list.constData(), static_cast<std::size_t>(list.size())})) {
        std::optional<std::string> path = localPathOfFileUri(uri, PathStyle::Posix);
        std::error_code unreadable;
        if (!path || std::filesystem::is_directory(*path, unreadable)) files.onlyLocalFiles = false;
        else files.paths.push_back(std::move(*path));
    }
    return files;
}

}  // namespace

QString toQString(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

QColor toQColor(const Color& color, const QPalette& palette) {
    if (!color.isSystem()) return QColor(color.red(), color.green(), color.blue());
    switch (color.systemColor()) {
    case Color::System::ButtonFace: return palette.color(QPalette::Button);
    case Color::System::WindowText: return palette.color(QPalette::WindowText);
    case Color::System::Window: return palette.color(QPalette::Base);
    }
    return palette.color(QPalette::Window);
}

QtForm::QtForm(PeerEvents& events) : events_(events) {}

void QtForm::setCaption(std::string_view caption) { setWindowTitle(toQString(caption)); }

void QtForm::setBounds(const Bounds& bounds) {
    move(bounds.left, bounds.top);
    const QSize client(bounds.width - 2 * kFrameBorder, bounds.height - 2 * kFrameBorder - kCaptionHeight);
    resize(client);
}

void QtForm::setColor(const Color& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(color, palette));
    setPalette(palette);
    setAutoFillBackground(true);
}

void QtForm::setFont(const FontDescription& designed) {
    // The first of these that the system has; asked for when the font is
    // first used, without listing every family the system has.
    QFont font;
    font.setFamilies(QStringList{QString::fromStdString(designed.name)} + kReplacementFaces);
    // A negative height is the characters' height in pixels; a positive one
    // the whole cell's, which is a little taller.
    font.setPixelSize(designed.height < 0 ? -designed.height : std::max(1, designed.height * 8 / 10));
    QWidget::setFont(font);
    // The designed text colour while enabled: a disabled control keeps the
    // style's greyed text.
    QPalette palette = this->palette();
    const QColor text = toQColor(designed.color, palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, text);
    setPalette(palette);
}

void QtForm::setTabOrder(const std::vector<ControlPeer*>& controls) {
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(dynamic_cast<QWidget*>(controls[i - 1]), dynamic_cast<QWidget*>(controls[i]));
}

void QtForm::show(ShowCommand how) {
    switch (how) {
    case ShowCommand::Maximized: showMaximized(); break;
    case ShowCommand::MinimizedWithoutActivation:
        setAttribute(Qt::WA_ShowWithoutActivating);
        showMinimized();
        return;
    case ShowCommand::Normal: QWidget::show(); break;
    }
    activateWindow();
}

void QtForm::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        focusBeforeBusy_ = focusWidget();
        if (focusBeforeBusy_) focusBeforeBusy_->clearFocus();
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    if (focusBeforeBusy_ && focusBeforeBusy_->isEnabled()) focusBeforeBusy_->setFocus(Qt::ActiveWindowFocusReason);
    focusBeforeBusy_ = nullptr;
}

void QtForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) events_.peerActivated();
}

void QtForm::closeEvent(QCloseEvent* event) {
    event->accept();
    events_.peerCloseRequested();
}

void QtForm::dragEnterEvent(QDragEnterEvent* event) {
    dragged_ = draggedFilesOf(event->mimeData());
    answer(*event, events_.peerFilesDragged(controlAt(event->position()), dragged_));
}

void QtForm::dragMoveEvent(QDragMoveEvent* event) {
    answer(*event, events_.peerFilesDragged(controlAt(event->position()), dragged_));
}

void QtForm::dropEvent(QDropEvent* event) {
    dragged_ = {};
    answer(*event, events_.peerFilesDropped(controlAt(event->position()), draggedFilesOf(event->mimeData())));
}

const ControlPeer* QtForm::controlAt(QPointF point) const {
    for (QWidget* widget = childAt(point.toPoint()); widget && widget != this; widget = widget->parentWidget())
        if (widget->parentWidget() == this) return dynamic_cast<const ControlPeer*>(widget);
    return nullptr;
}

void QtForm::answer(QDropEvent& event, bool takes) {
    // Always a copy: a source that is told of a move may delete its files.
    if (takes && (event.possibleActions() & Qt::CopyAction)) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

QtLabel::QtLabel(QtForm& form, PeerEvents&) : QtControl(&form) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);  // opaque: the whole rectangle shows the colour
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QtLabel::setText(std::string_view text) {
    textBefore_ = QLabel::text();
    QLabel::setText(toQString(text));
}

void QtLabel::setColor(const Color& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(color, palette));
    setPalette(palette);
}

// Rounded up, so that the text's last fraction of a pixel is inside too.
Size QtLabel::textSize(std::string_view text) const {
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(toQString(text)))),
            static_cast<int>(std::ceil(metrics.height()))};
}

QtEdit::QtEdit(QtForm& form, PeerEvents& events) : QtControl(&form), events_(events) {
    setAcceptDrops(false);  // what is dropped on the box is the window's
    connect(this, &QLineEdit::textEdited, this, [this] { events_.peerTextEdited(); });
}

void QtEdit::setText(std::string_view text) {
    // The program sets the text: no suggestions for it.
    closePathBox();
    // As the panes show bytes: a path whose name is no UTF-8 shows as
    // Windows-1251, and its component keeps the bytes.
    const std::u16string shown = toolkit::displayText(text);
    QLineEdit::setText(QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size())));
}

void QtEdit::setFocus() {
    focusFromCode_ = !window()->isActiveWindow();
    QtControl::setFocus();
}

void QtEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const bool fromCode = std::exchange(focusFromCode_, false) && event->reason() == Qt::ActiveWindowFocusReason;
    events_.peerFocusEntered(fromCode ? FocusCause::Code : causeOf(event->reason()));
}

void QtEdit::focusOutEvent(QFocusEvent* event) {
    if (QtPathBox* const box = pathBox()) box->focusLost();
    QLineEdit::focusOutEvent(event);
}

void QtEdit::keyPressEvent(QKeyEvent* event) {
    if (QtPathBox* const box = pathBox(); box && box->keyPressed(*event)) return;
    if (const char32_t key = typedCharacter(*event)) events_.peerKeyPressed(key);
    QLineEdit::keyPressEvent(event);  // the box still takes the key
}

void QtEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (QtPathBox* const box = pathBox()) box->showContextMenu(*event);
    else QLineEdit::contextMenuEvent(event);
}

void QtEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) closePathBox();
    QLineEdit::changeEvent(event);
}

QtMemo::QtMemo(QtForm& form, PeerEvents& events) : QtControl(&form) {
    setFailureHandler([&events](std::exception_ptr error) { events.peerFailed(error); });
}

void QtMemo::setScrollBars(ScrollBars scrollBars) {
    const bool horizontal = scrollBars == ScrollBars::Horizontal || scrollBars == ScrollBars::Both;
    const bool vertical = scrollBars == ScrollBars::Vertical || scrollBars == ScrollBars::Both;
    TextPane::setScrollBars(horizontal, vertical);
    setWordWrap(!horizontal);
}

QtButton::QtButton(QtForm& form, PeerEvents& events) : QtControl(&form) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [&events] { events.peerClicked(); });
}

void QtButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (enter && !held) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QtCheckBox::QtCheckBox(QtForm& form, PeerEvents&) : QtControl(&form) {}

}  // namespace toolkit::qt
