#include "QtAccessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>

#include "AtSpiExtras.h"
#include "QtControls.h"
#include "TextPaneAccessible.h"

namespace toolkit::qt {

namespace {

// A label reads out as its text (or the name given to it), in its role, and
// tells which control it captions. Its text can be read as a static text's
// can, and the status tells of its changes (QtLabel::announce).
class LabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QtLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the text interface is a second base at its own address, and the caller
        // takes the void pointer for exactly that type.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override {
        return label()->accessibleRole() == AccessibleRole::Status ? QAccessible::StatusBar : QAccessible::StaticText;
    }

    QString text(QAccessible::Text which) const override {
        // A name set on the widget wins over the shown text; descriptions and other kinds are left
        // to the base class.
        if (which == QAccessible::Name && label()->accessibleName().isEmpty()) return label()->text();
        return QAccessibleWidget::text(which);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        // The argument is a mask of wanted relations, so it is tested by bit and not compared.
        if (match & QAccessible::Labelled)
            if (QWidget* captioned = label()->buddy())
                related.append({QAccessible::queryAccessibleInterface(captioned), QAccessible::Labelled});
        return related;
    }

    // ---- Text: all of it on one line, with nothing selected.

    QString text(int startOffset, int endOffset) const override {
        const QString shown = label()->text();
        if (endOffset < 0 || endOffset > shown.size()) endOffset = static_cast<int>(shown.size());
        // The end is settled first, since clamp needs its bounds in order. With "Ready", (2, -1)
        // becomes 2 to 5 and gives "ady"; (9, 3) becomes 3 to 3 and gives an empty text.
        startOffset = std::clamp(startOffset, 0, endOffset);
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(label()->text().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override {
        const QString shown = label()->text();
        if (offset < 0 || offset >= shown.size()) return QRect();
        const QFontMetrics metrics(label()->font());
        // The left edge is the width of all the text before the character.
        const QRect box(metrics.horizontalAdvance(shown.left(offset)), 0, metrics.horizontalAdvance(shown[offset]),
                        metrics.height());
        // Qt expects screen coordinates here, and offsetAtPoint is given them too.
        return box.translated(label()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = label()->mapFromGlobal(point);
        if (!label()->rect().contains(local)) return -1;
        const QString shown = label()->text();
        const QFontMetrics metrics(label()->font());
        // Finds the first character whose right edge lies beyond the point: with characters 10
        // wide, x = 25 passes 10 and 20 and stops at 30, offset 2. A point right of the text gives
        // its length.
        for (int i = 0; i < shown.size(); ++i)
            if (metrics.horizontalAdvance(shown.left(i + 1)) > local.x()) return i;
        return static_cast<int>(shown.size());
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    // The cast holds because the constructor accepts only a QtLabel.
    QtLabel* label() const { return static_cast<QtLabel*>(widget()); }
};

// A notification of the status's news: a widget of no size on the form, named
// as the news and described by its details. Orca presents live regions only
// in web pages, but speaks a notification when it shows ("notification",
// its name, its description), and keeps it in its list of notifications.
class Notice final : public QWidget {
public:
    explicit Notice(QWidget* form) : QWidget(form) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    if (auto* notice = dynamic_cast<Notice*>(object)) return new QAccessibleWidget(notice, QAccessible::Notification);
    if (auto* label = dynamic_cast<QtLabel*>(object)) return new LabelAccessible(label);
    if (auto* form = dynamic_cast<QtForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* pane = qobject_cast<TextPane*>(object)) return textPaneAccessible(pane);
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    QAccessible::installFactory(&interfaceFor);
    installAtSpiExtras();
}

// The text's change tells a reader what a live region's text now is; the
// notice shows anew for a reader that presents no live regions.
void QtLabel::announce(std::string_view details) {
    if (!QAccessible::isActive()) return;
    QAccessibleTextUpdateEvent changed(this, 0, textBefore_, text());
    QAccessible::updateAccessibility(&changed);
    if (!notice_) notice_ = new Notice(parentWidget());
    notice_->hide();
    notice_->setAccessibleName(text());
    notice_->setAccessibleDescription(toQString(details));
    notice_->show();
}

}  // namespace toolkit::qt
