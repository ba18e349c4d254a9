// The Qt text pane's input: keys, the input method, the mouse, the wheel,
// the context menu, the focus and the timers, each handed to the core.

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/toolkit/qt/TextPane.h"

namespace toolkit::qt {

namespace {

constexpr int kDragScrollInterval = 50;  // ms between rows while a drag is held outside
constexpr int kWheelNotch = 120;         // angle of one wheel step

// Keys without a case of their own, such as Tab or the letter B, become Key::Other; a letter among
// them can still arrive as text through typedText(). Return and the keypad's Enter are one key to
// the core.
pane::Key keyOf(int key) {
    switch (key) {
    case Qt::Key_Left: return pane::Key::Left;
    case Qt::Key_Right: return pane::Key::Right;
    case Qt::Key_Up: return pane::Key::Up;
    case Qt::Key_Down: return pane::Key::Down;
    case Qt::Key_Home: return pane::Key::Home;
    case Qt::Key_End: return pane::Key::End;
    case Qt::Key_PageUp: return pane::Key::PageUp;
    case Qt::Key_PageDown: return pane::Key::PageDown;
    case Qt::Key_Backspace: return pane::Key::Backspace;
    case Qt::Key_Delete: return pane::Key::Delete;
    case Qt::Key_Insert: return pane::Key::Insert;
    case Qt::Key_Return:
    case Qt::Key_Enter: return pane::Key::Enter;
    case Qt::Key_A: return pane::Key::A;
    case Qt::Key_C: return pane::Key::C;
    case Qt::Key_V: return pane::Key::V;
    case Qt::Key_X: return pane::Key::X;
    case Qt::Key_Z: return pane::Key::Z;
    default: return pane::Key::Other;
    }
}

// Alt and Meta share one flag, so a key held with either counts as a command in typedText() and
// types nothing.
pane::Modifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
    return {(modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::ControlModifier) != 0,
            (modifiers & (Qt::AltModifier | Qt::MetaModifier)) != 0};
}

// The view borrows the string's buffer, so it must not be kept longer than the string. Its length
// counts UTF-16 units, two for a character beyond U+FFFF.
std::u16string_view viewOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// What a key types: its text, unless Ctrl or Alt make it a command.
std::u16string_view typedText(const QKeyEvent& event) {
    const pane::Modifiers held = modifiersOf(event.modifiers());
    if (held.control || held.alt) return {};
    return viewOf(event.text());
}

}  // namespace

bool TextPane::event(QEvent* event) {
    // Keys the pane acts on reach it before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt sends ShortcutOverride before it matches shortcuts; once accepted, the key comes back
        // as an ordinary key press. The editing is therefore left to keyPressEvent(), and this
        // only asks.
        if (editor_.takesKey(keyOf(key->key()), modifiersOf(key->modifiers()))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TextPane::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    guarded([&] {
        // typed() runs only when keyPressed() has turned the key down, so one press is never both
        // a command and text.
        taken = editor_.keyPressed(keyOf(event->key()), modifiersOf(event->modifiers())) ||
                editor_.typed(typedText(*event));
    });
    // Keys the pane does not take are the parent's, as Tab, Escape and Ctrl+Enter are.
    event->setAccepted(taken);
}

void TextPane::inputMethodEvent(QInputMethodEvent* event) {
    if (editor_.readOnly()) {
        event->ignore();
        return;
    }
    guarded([&] {
        // One event can carry both the text of a finished composition and the start of the next,
        // so the committed text goes in before the new preedit text is set.
        if (!event->commitString().isEmpty()) editor_.typed(viewOf(event->commitString()));
        // Without a Cursor attribute the cursor stands at the end of the preedit text; a negative
        // start is raised to 0 before the unsigned cast.
        std::size_t cursor = static_cast<std::size_t>(event->preeditString().size());
        for (const QInputMethodEvent::Attribute& attribute : event->attributes())
            if (attribute.type == QInputMethodEvent::Cursor)
                cursor = static_cast<std::size_t>(std::max(0, attribute.start));
        // Called for an empty preedit string too, which is what Qt sends when a composition ends
        // or is cancelled.
        editor_.setComposition(viewOf(event->preeditString()), cursor);
    });
    event->accept();
}

void TextPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    guarded([&] { editor_.mousePressed(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier); });
    dragPoint_ = at;
}

void TextPane::mouseMoveEvent(QMouseEvent* event) {
    if (!editor_.dragging() || !(event->buttons() & Qt::LeftButton)) return;
    // Kept in a field because timerEvent() repeats the drag from it: a mouse held still sends no
    // moves.
    dragPoint_ = event->position().toPoint();
    guarded([this] { editor_.mouseDragged(dragPoint_.x(), dragPoint_.y()); });
    // Held outside, the drag goes on scrolling by itself.
    if (viewport()->rect().contains(dragPoint_)) dragTimer_.stop();
    else if (!dragTimer_.isActive()) dragTimer_.start(kDragScrollInterval, this);
}

void TextPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    editor_.mouseReleased();
    // Otherwise a button let go outside the viewport would leave timerEvent() calling
    // mouseDragged() after the release.
    dragTimer_.stop();
}

// Qt sends this in place of the second press, so mousePressed() is not called for that click.
void TextPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    guarded([&] { editor_.doubleClicked(at.x(), at.y()); });
}

void TextPane::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    guarded([&] {
        if (angle.y() != 0) {
            // Fine wheels send less than a notch at a time, so the rest is carried over: three
            // turns of 50 add up to 150, which gives one step and leaves 30. Division rounds
            // towards zero, so -150 likewise gives -1 and leaves -30. A positive angle scrolls
            // towards the first row, hence the minus sign.
            wheelRemainder_ += angle.y();
            const int steps = wheelRemainder_ / kWheelNotch;
            wheelRemainder_ -= steps * kWheelNotch;
            editor_.scrollRows(-std::int64_t{steps} * QApplication::wheelScrollLines());
        } else if (angle.x() != 0) {
            // Reached only when the event has no vertical part. One notch moves three single
            // steps: with a step of 10, an angle of 120 gives -120 * 3 * 10 / 120 = -30 pixels.
            editor_.scrollPixels(-std::int64_t{angle.x()} * 3 * horizontalScrollBar()->singleStep() / kWheelNotch);
        }
    });
    event->accept();
}

void TextPane::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(event->globalPos());
    event->accept();
}

void TextPane::showContextMenu(QPoint globalPosition) {
    guarded([&] {
        QMenu menu(this);
        for (const pane::MenuItem& item : editor_.contextMenu()) {
            if (item.separatorBefore) menu.addSeparator();
            QAction* action =
                menu.addAction(QString::fromUtf8(item.label.data(), static_cast<qsizetype>(item.label.size())));
            action->setEnabled(item.enabled);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
            // The command travels with its action as an int and is cast back once the user has
            // chosen.
            action->setData(static_cast<int>(item.command));
        }
        // exec() runs an event loop of its own until the menu closes, so timers can fire
        // meanwhile. It returns null when the menu is dismissed, and then nothing is performed.
        QAction* chosen = menu.exec(globalPosition);
        if (chosen) editor_.perform(static_cast<pane::Command>(chosen->data().toInt()));
    });
}

void TextPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextPane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // The timer stops before the caret is hidden for good; a later tick would turn caretShown_ on
    // again in a pane without the focus.
    blinkTimer_.stop();
    caretShown_ = false;
    viewport()->update();
}

void TextPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        // Only the caret's surroundings are repainted, one pixel wider on either side, not the
        // whole viewport.
        viewport()->update(caretRect_.adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == dragTimer_.timerId()) {
        // Sends the last known point again at each tick, 20 times a second, which keeps the text
        // scrolling under a still mouse.
        guarded([this] { editor_.mouseDragged(dragPoint_.x(), dragPoint_.y()); });
    } else if (event->timerId() == layoutTimer_.timerId()) {
        // A piece well inside a frame, so that the window goes on painting
        // and answering meanwhile.
        guardedShowing([this] { editor_.layOutMore(std::chrono::milliseconds(8)); });
        // Asked after each piece, so the timer ends with the tick that finishes the layout.
        if (!editor_.layingOut()) layoutTimer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

}  // namespace toolkit::qt
