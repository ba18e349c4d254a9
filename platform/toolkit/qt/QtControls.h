#pragma once
// The Qt peers of the toolkit's components: thin adaptors, one per kind,
// each a Qt widget that shows its component and reports what the user does.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "QtPathBox.h"
#include "TextPane.h"
#include "platform/toolkit/Backend.h"
#include "platform/toolkit/PathBoxPeer.h"

namespace toolkit::qt {

QString toQString(std::string_view utf8);
std::string toUtf8(const QString& text);
QColor toQColor(const Color& color, const QPalette& palette);

// What every control's peer does alike: its place, and taking the focus.
template <class Widget, class Peer>
class QtControl : public Widget, public Peer {
public:
    explicit QtControl(QWidget* parent) : Widget(parent) {}

    void setBounds(const Bounds& bounds) override {
        Widget::setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    }
    void setFocus() override { Widget::setFocus(Qt::OtherFocusReason); }
    bool hasFocus() const override { return Widget::hasFocus(); }
    void setEnabled(bool enabled) override { Widget::setEnabled(enabled); }
    void setAccessibleName(std::string_view name) override { Widget::setAccessibleName(toQString(name)); }
    void setAccessibleDescription(std::string_view description) override {
        Widget::setAccessibleDescription(toQString(description));
    }
};

class QtForm final : public QWidget, public FormPeer {
public:
    explicit QtForm(PeerEvents& events);

    void setCaption(std::string_view caption) override;
    void setBounds(const Bounds& bounds) override;
    void setColor(const Color& color) override;
    void setFont(const FontDescription& font) override;
    void setTabOrder(const std::vector<ControlPeer*>& controls) override;
    void show(ShowCommand how) override;
    void hide() override { QWidget::hide(); }
    void setBusy(bool busy) override;
    void setAcceptsFiles(bool accepts) override { setAcceptDrops(accepts); }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Drops on the controls come here too: none of them takes drops itself.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The control under a point of the window; null where there is none.
    const ControlPeer* controlAt(QPointF point) const;
    // Answers a drag or a drop: taken as a copy, or refused.
    void answer(QDropEvent& event, bool takes);

    PeerEvents& events_;
    bool busy_ = false;
    QPointer<QWidget> focusBeforeBusy_;
    DraggedFiles dragged_;  // what the drag in progress holds
};

class QtLabel final : public QtControl<QLabel, LabelPeer> {
public:
    QtLabel(QtForm& form, PeerEvents& events);

    void setText(std::string_view text) override;
    void setColor(const Color& color) override;
    Size textSize(std::string_view text) const override;
    // Read by the label's accessible interface whenever it is asked.
    void setAccessibleRole(AccessibleRole role) override { role_ = role; }
    void setLabelFor(ControlPeer& control) override { setBuddy(dynamic_cast<QWidget*>(&control)); }
    // QtAccessible.cpp
    void announce(std::string_view details) override;

    AccessibleRole accessibleRole() const { return role_; }

private:
    AccessibleRole role_ = AccessibleRole::Caption;
    QString textBefore_;        // what the label showed before its text was last set
    QPointer<QWidget> notice_;  // the notification of the last text read out; none before one
};

class QtEdit final : public QtControl<QLineEdit, PathBoxPeer<QtPathBox>> {
public:
    QtEdit(QtForm& form, PeerEvents& events);

    std::string text() const override { return toUtf8(QLineEdit::text()); }
    void setText(std::string_view text) override;
    void selectAll() override { QLineEdit::selectAll(); }
    std::string selectedText() const override { return toUtf8(QLineEdit::selectedText()); }

    // A window that is not active gives the focus once it is, for a reason
    // of its own; it still came from code.
    void setFocus() override;

protected:
    std::unique_ptr<QtPathBox> makePathBox() override { return std::make_unique<QtPathBox>(*this, events_); }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PeerEvents& events_;
    bool focusFromCode_ = false;  // asked for while the window was not active
};

class QtMemo final : public QtControl<TextPane, MemoPeer> {
public:
    QtMemo(QtForm& form, PeerEvents& events);

    void setReadOnly(bool readOnly) override { TextPane::setReadOnly(readOnly); }
    void setScrollBars(ScrollBars scrollBars) override;
    void setCursor(Cursor cursor) override { setArrowCursor(cursor == Cursor::Arrow); }
    void clear() override { TextPane::clear(); }
    void appendLines(LineStore&& lines) override { TextPane::appendLines(std::move(lines)); }
    std::size_t lineCount() const override { return TextPane::lineCount(); }
    std::string line(std::size_t index) const override { return std::string(TextPane::line(index)); }
    void pairWith(MemoPeer& partner) override { TextPane::pairWith(dynamic_cast<QtMemo&>(partner)); }
    void appendMarks(PairMarks&& marks) override { TextPane::appendMarks(std::move(marks)); }
};

class QtButton final : public QtControl<QPushButton, ButtonPeer> {
public:
    QtButton(QtForm& form, PeerEvents& events);

    void setText(std::string_view text) override { QPushButton::setText(toQString(text)); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class QtCheckBox final : public QtControl<QCheckBox, CheckBoxPeer> {
public:
    QtCheckBox(QtForm& form, PeerEvents& events);

    void setText(std::string_view text) override { QCheckBox::setText(toQString(text)); }
    void setChecked(bool checked) override { QCheckBox::setChecked(checked); }
    bool checked() const override { return isChecked(); }
};

}  // namespace toolkit::qt
