#include "QtAccessible.h"

#include <QAccessibleWidget>

#include "QtControls.h"
#include "TextPaneAccessible.h"

namespace toolkit::qt {

namespace {

// A label reads out as its text (or the name given to it), in its role, and
// tells which control it captions.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(QtLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        return label()->accessibleRole() == AccessibleRole::Status ? QAccessible::StatusBar : QAccessible::StaticText;
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name && label()->accessibleName().isEmpty()) return label()->text();
        return QAccessibleWidget::text(which);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled)
            if (QWidget* captioned = label()->buddy())
                related.append({QAccessible::queryAccessibleInterface(captioned), QAccessible::Labelled});
        return related;
    }

private:
    QtLabel* label() const { return static_cast<QtLabel*>(widget()); }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<QtLabel*>(object)) return new LabelAccessible(label);
    if (auto* form = dynamic_cast<QtForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* pane = qobject_cast<TextPane*>(object)) return textPaneAccessible(pane);
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() { QAccessible::installFactory(&interfaceFor); }

}  // namespace toolkit::qt
