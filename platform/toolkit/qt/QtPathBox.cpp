/*
 * Shows the suggestions for a line edit in a list under it, and passes the user's keys and clicks
 * to PathBox. The state lies in suggestions_: refresh() sets the rows, the choice, the scroll bar
 * and the place of the list from it, and scrolling changes it first and then refreshes. The list's
 * model covers just the rows in view, so a row of the list becomes a suggestion by adding top().
 * The context menu and the file dialog close the list before they open.
 */
#include "QtPathBox.h"

#include <QAccessible>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QWheelEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

#include "PosixFolders.h"
#include "platform/toolkit/text/DisplayText.h"

namespace toolkit::qt {

namespace {

// A longer list shows this many rows and gets the scroll bar.
constexpr std::size_t kRowsShown = 8;
constexpr const char* kBrowse = "Обзор...";
constexpr const char* kDialogCaption = "Открыть файл";
constexpr const char* kFilters = "Все файлы (*);;Текстовые файлы (*.txt)";

// For the screen alone: the suggestions keep the bytes of the name, and nothing reads them back
// from this text.
QString shown(std::string_view bytes) {
    const std::u16string text = displayText(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A key held with Shift, Ctrl or Alt is left to the line edit, so Shift+Down walks no list. The
// keypad's modifier is let through, since the keypad's Enter arrives as Key_Enter with it set.
std::optional<SuggestionKey> suggestionKeyOf(const QKeyEvent& event) {
    if (event.modifiers() & ~Qt::KeypadModifier) return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Down: return SuggestionKey::Down;
    case Qt::Key_Up: return SuggestionKey::Up;
    case Qt::Key_PageDown: return SuggestionKey::PageDown;
    case Qt::Key_PageUp: return SuggestionKey::PageUp;
    case Qt::Key_Return:
    case Qt::Key_Enter: return SuggestionKey::Enter;
    case Qt::Key_Escape: return SuggestionKey::Escape;
    default: return std::nullopt;
    }
}

}  // namespace

// The suggestions in view as the list shows them, read anew whenever they
// change.
class QtPathBox::Rows final : public QAbstractListModel {
public:
    Rows(const PathSuggestions& suggestions, QObject* parent) : QAbstractListModel(parent), suggestions_(suggestions) {}

    int rowCount(const QModelIndex& parent) const override {
        // The test of top() comes first because the subtraction below is unsigned and would wrap.
        // With 20 suggestions, top 15 and a page of 8, the list has min(5, 8) = 5 rows.
        if (parent.isValid() || suggestions_.top() >= suggestions_.size()) return 0;
        return static_cast<int>(std::min(suggestions_.size() - suggestions_.top(), suggestions_.page()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() >= rowCount({})) return {};
        return shown(suggestions_.row(suggestions_.top() + static_cast<std::size_t>(index.row())));
    }
    // A full reset, since scrolling changes what each row shows without changing their number. It
    // also drops the view's current row, so refresh() sets that anew afterwards.
    void changed() {
        beginResetModel();
        endResetModel();
    }

private:
    const PathSuggestions& suggestions_;
};

QtPathBox::QtPathBox(QLineEdit& box, PeerEvents& events)
    : PathBox(
          events, PathStyle::Posix, readPosixFolder, [](std::string_view name) { return std::string(name); },
          [this] {
              try {
                  // Queued, so listingReady() runs from the event loop of this object's thread,
                  // whichever thread calls; if the path box is gone by then, Qt drops the call.
                  QMetaObject::invokeMethod(
                      this, [this] { listingReady(); }, Qt::QueuedConnection);
              } catch (...) {
                  // No memory to wake the window: the next key shows the list.
              }
          }),
      box_(box),
      rows_(new Rows(suggestions_, this)),
      popup_(new QFrame(box.window())),
      list_(new QListView(popup_)),
      scrollBar_(new QScrollBar(Qt::Vertical, popup_)) {
    // The box must already sit in its window here: the frame became that window's child above, and
    // the window is filtered below.
    popup_->hide();
    popup_->setAutoFillBackground(true);  // over the controls under it
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Neither the frame nor what is in it takes the focus on a click, for takesSuggestions() holds
    // only while the box has it.
    popup_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(list_);
    layout->addWidget(scrollBar_);
    list_->setFrameStyle(QFrame::NoFrame);
    list_->setMinimumHeight(1);  // as short as its rows: a list view's own least height is several
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // All rows are as high as the first, which place() counts on too.
    list_->setUniformItemSizes(true);
    // The view's own bar would span just the rows in the model; scrollBar_ stands for all the
    // suggestions.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setModel(rows_);
    // The wheel's events reach the viewport, not the list around it.
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { clicked(suggestions_.top() + static_cast<std::size_t>(index.row())); });
    // Hears the user's moves of the bar; refresh() sets the bar with its signals blocked, so the
    // two do not call each other in a circle.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int top) {
        if (static_cast<std::size_t>(top) == suggestions_.top()) return;
        suggestions_.scrollTo(static_cast<std::size_t>(top));
        refresh();
    });
    box_.window()->installEventFilter(this);
}

QtPathBox::~QtPathBox() = default;

bool QtPathBox::keyPressed(const QKeyEvent& event) {
    // Ctrl+O is taken whether or not the list is open, but not with a further modifier. A key that
    // PathBox does not take returns false and stays with the line edit.
    if (event.key() == Qt::Key_O && event.modifiers() == Qt::ControlModifier) {
        fileAsked();
        return true;
    }
    const std::optional<SuggestionKey> key = suggestionKeyOf(event);
    return key && PathBox::keyPressed(*key);
}

bool QtPathBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport()) {
        if (event->type() != QEvent::Wheel) return false;
        // Three rows a notch, as lists scroll.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        // Signed, so that a turn past the start can be cut off: from top 2, one notch up gives 2 -
        // 3 = -1, and so 0.
        const long long top = static_cast<long long>(suggestions_.top()) - 3LL * notches;
        suggestions_.scrollTo(static_cast<std::size_t>(std::max(top, 0LL)));
        refresh();
        return true;
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // Nothing moves the list along with the box, so it closes instead of staying at an old
        // place. The event still goes on to the window.
        if (suggestions_.isOpen()) close();
        break;
    default: break;
    }
    return false;
}

// Under the box, as wide as it, with as many rows as fit up to a few.
void QtPathBox::refresh() {
    if (!suggestions_.isOpen()) {
        rows_->changed();
        popup_->hide();
        return;
    }
    const std::size_t rows = std::min(suggestions_.size(), kRowsShown);
    // Before the model's reset, because rowCount() reads the page.
    suggestions_.setPage(rows);
    rows_->changed();
    const std::optional<std::size_t> chosen = suggestions_.chosen();
    // The choice is counted from the first suggestion, the model's rows from top(): choice 9 with
    // top 5 is row 4. A choice scrolled out of view gives a row the model lacks, so the index is
    // invalid and no row is current.
    if (chosen) list_->setCurrentIndex(rows_->index(static_cast<int>(*chosen - suggestions_.top())));
    else list_->clearSelection();
    // A new range may cut the bar's value: at 50, a list shrunk to 10 suggestions with 8 rows has
    // the range 0 to 2, and the signal would scroll the suggestions to 2.
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setVisible(suggestions_.size() > rows);
    scrollBar_->setRange(0, static_cast<int>(suggestions_.size() - rows));
    scrollBar_->setPageStep(static_cast<int>(rows));
    scrollBar_->setValue(static_cast<int>(suggestions_.top()));
    place(rows);
    // Named as the box it serves, as readers read it.
    if (list_->accessibleName() != box_.accessibleName()) list_->setAccessibleName(box_.accessibleName());
    popup_->raise();
    popup_->show();
}

// The list's view tells readers of the row chosen itself, as the one to
// follow; once none is, they follow the box again.
void QtPathBox::tellReaders(const SuggestionNews& news) {
    // A focus event for a box without the focus would lead the reader away from where the user is.
    if (!news.backToBox || !box_.hasFocus() || !QAccessible::isActive()) return;
    QAccessibleEvent focus(&box_, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

// In the box's window, over what lies under the box.
void QtPathBox::place(std::size_t rows) {
    // The font comes first, since the row's height is measured with it, and the model must already
    // hold its rows, as row 0 is the one measured. Three rows of 18 pixels, a frame of 1 and
    // margins of 1 make 54 + 2 + 1 + 1 = 58.
    list_->setFont(box_.font());
    const QMargins margins = popup_->layout()->contentsMargins();
    const int height =
        static_cast<int>(rows) * list_->sizeHintForRow(0) + 2 * popup_->frameWidth() + margins.top() + margins.bottom();
    popup_->setGeometry(
        QRect(box_.mapTo(popup_->parentWidget(), QPoint(0, box_.height())), QSize(box_.width(), height)));
}

void QtPathBox::showContextMenu(const QContextMenuEvent& event) {
    close();
    const std::unique_ptr<QMenu> menu(box_.createStandardContextMenu());
    // Null when the standard menu is empty; Qt then appends the new items instead of inserting
    // them.
    QAction* first = menu->actions().value(0);
    auto* browse = new QAction(QString::fromUtf8(kBrowse), menu.get());
    // Shown beside the item, as the menu shows its other keys; the box
    // itself takes the key (keyPressed).
    browse->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    browse->setShortcutContext(Qt::WidgetShortcut);
    browse->setShortcutVisibleInContextMenu(true);
    menu->insertAction(first, browse);
    menu->insertSeparator(first);
    // The menu runs an event loop of its own, in which the box may be destroyed; nothing here may
    // be touched after that.
    const QPointer<QLineEdit> box(&box_);
    QAction* picked = menu->exec(event.globalPos());
    if (box && picked == browse) fileAsked();
}

std::optional<std::string> QtPathBox::folderToOpenAt(const std::string& text) {
    // Uses no member and no widget, which is what lets it run on any thread.
    return folderToBrowse(text, PathStyle::Posix, isPosixFolder);
}

std::optional<std::string> QtPathBox::askForFile(const std::optional<std::string>& folder) {
    close();
    const QString file = QFileDialog::getOpenFileName(box_.window(), QString::fromUtf8(kDialogCaption),
                                                      folder ? QFile::decodeName(folder->c_str()) : QString(),
                                                      QString::fromUtf8(kFilters), nullptr, QFileDialog::ReadOnly);
    // The window takes the activation back, and with it the focus it had,
    // whether or not a window manager sees to it.
    box_.window()->activateWindow();
    if (file.isEmpty()) return std::nullopt;
    // The reverse of decodeName() above, so the path leaves as bytes in the encoding it came in.
    return QFile::encodeName(file).toStdString();
}

}  // namespace toolkit::qt
