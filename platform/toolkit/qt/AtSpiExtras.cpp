/*
 * Replies to two AT-SPI calls on the accessibility bus and leaves the rest to the handler that
 * Qt's bridge registered. installAtSpiExtras registers the D-Bus types and watches for activation;
 * once accessibility is active, a timer retries until the bridge's handler is found, and an
 * ExtrasInFront takes its place at the same path. From then on handleMessage turns a message's
 * path into a widget, and replies itself only for a status label's attributes or a line edit's
 * states.
 */
#include "AtSpiExtras.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdint>

#include "QtControls.h"

namespace toolkit::qt {

namespace {

// Where the bridge has its objects, on its connection to the accessibility bus.
const QString kConnection = QStringLiteral("a11y");
const QString kObjects = QStringLiteral("/org/a11y/atspi/accessible");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

using Attributes = QMap<QString, QString>;
using StateBits = QList<uint>;

// AT-SPI's states, by their numbers.
// clang-format off
enum State : unsigned {
    kActive = 1, kBusy = 3, kChecked = 4, kEditable = 7, kEnabled = 8, kFocusable = 11, kFocused = 12,
    kModal = 16, kMultiLine = 17, kPressed = 20, kSelectable = 22, kSelected = 23, kSensitive = 24,
    kShowing = 25, kSingleLine = 26, kVisible = 30, kIndeterminate = 32, kSupportsAutocompletion = 37,
    kIsDefault = 39, kCheckable = 41, kHasPopup = 42, kReadOnly = 43,
};
// clang-format on

// The states of a text box of one line: what Qt's bridge says of it, and
// the single line.
StateBits singleLineStates(const QAccessible::State& state) {
    // The enum's numbers are bit positions, not masks, and run past 31, so the set is gathered in
    // 64 bits.
    std::uint64_t bits = 0;
    const auto set = [&bits](bool on, State which) {
        // The 1 is widened before the shift: shifting a 32-bit one by 43 would be undefined.
        if (on) bits |= std::uint64_t{1} << which;
    };
    set(state.active, kActive);
    set(state.busy, kBusy);
    set(state.checked, kChecked);
    set(state.editable, kEditable);
    set(!state.disabled, kEnabled);
    set(!state.disabled, kSensitive);
    set(state.focusable, kFocusable);
    set(state.focused, kFocused);
    set(state.modal, kModal);
    set(state.pressed, kPressed);
    set(state.selectable, kSelectable);
    set(state.selected, kSelected);
    set(!state.invisible && !state.offscreen, kShowing);
    set(!state.invisible, kVisible);
    set(state.checkStateMixed, kIndeterminate);
    set(state.supportsAutoCompletion, kSupportsAutocompletion);
    set(state.defaultButton, kIsDefault);
    set(state.checkable, kCheckable);
    set(state.hasPopup, kHasPopup);
    set(state.readOnly, kReadOnly);
    set(true, kSingleLine);
    // The low word goes first: kSingleLine (26) is bit 26 of the first word, kReadOnly (43) is bit
    // 11 of the second.
    return {static_cast<uint>(bits), static_cast<uint>(bits >> 32)};
}

class ExtrasInFront final : public QDBusVirtualObject {
public:
    explicit ExtrasInFront(QDBusVirtualObject* bridge) : bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }

    // A call that names no interface, or another one, goes to the bridge, as do labels that are
    // mere captions. Returning false tells QtDBus that nobody handled the message.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() == QDBusMessage::MethodCallMessage && message.interface() == kAccessible)
            if (const QObject* object = objectAt(message.path())) {
                if (message.member() == QLatin1String("GetAttributes")) {
                    if (const auto* label = dynamic_cast<const QtLabel*>(object);
                        label && label->accessibleRole() == AccessibleRole::Status)
                        return connection.send(message.createReply(QVariant::fromValue(liveRegion())));
                } else if (message.member() == QLatin1String("GetState")) {
                    if (const auto* box = qobject_cast<const QLineEdit*>(object))
                        return connection.send(message.createReply(QVariant::fromValue(boxStates(*box))));
                }
            }
        return bridge_ && bridge_->handleMessage(message, connection);
    }

private:
    static const QObject* objectAt(const QString& path) {
        // The slash keeps out the parent path itself and any sibling that merely begins with the
        // same letters.
        if (!path.startsWith(kObjects + u'/')) return nullptr;
        bool number = false;
        const uint id = path.mid(kObjects.size() + 1).toUInt(&number);
        // A last part that is no number, such as "root", has no id to look up and is left to the
        // bridge.
        if (!number) return nullptr;
        QAccessibleInterface* interface = QAccessible::accessibleInterface(id);
        // An interface may stand for something without a QObject; the null then also sends the
        // message on to the bridge.
        return interface && interface->isValid() ? interface->object() : nullptr;
    }

    static Attributes liveRegion() {
        return {{QStringLiteral("live"), QStringLiteral("polite")},
                {QStringLiteral("container-live"), QStringLiteral("polite")},
                {QStringLiteral("atomic"), QStringLiteral("true")},
                {QStringLiteral("container-atomic"), QStringLiteral("true")}};
    }

    static StateBits boxStates(const QLineEdit& box) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(&box));
        // Without an interface the default state has no flag set, which comes out as enabled,
        // sensitive, showing, visible and single-line.
        return singleLineStates(interface ? interface->state() : QAccessible::State());
    }

    // Turns null when the bridge is destroyed, hence the checks before each use.
    QPointer<QDBusVirtualObject> bridge_;
};

// Puts ours in front of the bridge's handler once the bridge has one; false
// while it has none yet.
bool standInFront() {
    // This looks up a connection by name and opens none; until the bridge has made its own, it is
    // not connected.
    QDBusConnection connection(kConnection);
    if (!connection.isConnected()) return false;
    auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(kObjects));
    if (!bridge) return false;
    // Accessibility may be turned on more than once; without this check each time would stack
    // another handler in front.
    if (dynamic_cast<ExtrasInFront*>(bridge)) return true;  // already
    auto* extras = new ExtrasInFront(bridge);
    extras->setParent(bridge);  // goes with it
    // A path holds one handler at a time, so the bridge's must leave before ours can be
    // registered.
    connection.unregisterObject(kObjects);
    // Should ours not be taken, the bridge gets its own back.
    if (!connection.registerVirtualObject(kObjects, extras, QDBusConnection::SubPath))
        connection.registerVirtualObject(kObjects, bridge, QDBusConnection::SubPath);
    // True ends the retries, also when the bridge was put back.
    return true;
}

// The bridge makes its handler when a reader turns accessibility on, a
// moment after it says so.
void standInFrontSoon(int attempts) {
    // Starting at 50, this makes up to 51 tries, 100 ms apart, and so gives up after about five
    // seconds.
    if (standInFront() || attempts == 0) return;
    QTimer::singleShot(100, [attempts] { standInFrontSoon(attempts - 1); });
}

class ActivationWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        // The zero timer lets Qt finish its own activation before the first try.
        if (active) QTimer::singleShot(0, [] { standInFrontSoon(50); });
    }
};

}  // namespace

void installAtSpiExtras() {
    // Static, because Qt keeps the pointer to the observer after this function returns.
    static ActivationWatch watch;
    static const bool installed = [] {
        // QtDBus can only send types registered with it, so this must come before the first reply.
        qDBusRegisterMetaType<Attributes>();
        qDBusRegisterMetaType<StateBits>();
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    (void)installed;
    // The observer hears only of later changes; a reader that is already on is dealt with here.
    if (QAccessible::isActive()) standInFrontSoon(50);
}

}  // namespace toolkit::qt
