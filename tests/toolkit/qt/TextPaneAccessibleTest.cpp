// The text pane as assistive technology meets it, through Qt's accessible
// interfaces: the whole text in offsets of UTF-16 units with "\n" between
// lines, pieces of it by character, word, row and line, the caret and the
// selection both ways, places on the screen, edits as the user's own, and
// the events that a run's appends, a clear, typing and selecting send.

#include <QAccessible>

#include "TextPaneFixture.h"
#include "platform/toolkit/qt/TextPaneAccessible.h"

using namespace textpanetest;

namespace {

// Returns null for an object that is not a text pane, so that Qt goes on to its other factories.
QAccessibleInterface* paneInterface(QObject* object) {
    auto* pane = qobject_cast<TextPane*>(object);
    return pane ? toolkit::qt::textPaneAccessible(pane) : nullptr;
}

// The signature that Qt asks of a factory; the class name it passes is not needed, as the cast
// above decides. Taking the address of paneInterface picks this overload by its type.
QAccessibleInterface* paneInterface(const QString&, QObject* object) { return paneInterface(object); }

// What an event told, in a form to compare.
struct Heard {
    // One shape serves all the events. For a selection, position is its start and text its end
    // written as a number, so 1 and "2" mean the selection from 1 to 2.
    QAccessible::Event type;
    int position = -1;  // of a text event, or the caret's
    QString text;       // inserted, or removed (as blanks)
    friend bool operator==(const Heard&, const Heard&) = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << "{" << heard.type << ", " << heard.position << ", \"" << heard.text.toStdString() << "\"}";
}

// Qt takes the update handler as a plain function pointer, which can carry no state, so what it
// hears and whom it listens to are kept here.
std::vector<Heard> heard;
QObject* listenedTo = nullptr;

void hear(QAccessibleEvent* event) {
    // The handler gets the events of the whole program; those of other objects would upset the
    // exact list that the test compares.
    if (event->object() != listenedTo) return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        heard.push_back({event->type(), inserted->changePosition(), inserted->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        heard.push_back({event->type(), removed->changePosition(), removed->textRemoved()});
        break;
    }
    case QAccessible::TextUpdated: {
        auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        // An update replaces text in one event, so both parts are kept, the removed one before the
        // bar and the inserted one after it.
        heard.push_back(
            {event->type(), updated->changePosition(), updated->textRemoved() + "|" + updated->textInserted()});
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.push_back({event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
        break;
    case QAccessible::TextSelectionChanged: {
        auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
        heard.push_back({event->type(), selected->selectionStart(), QString::number(selected->selectionEnd())});
        break;
    }
    // Other events, such as those of the focus, are left out and so need no place in the expected
    // list.
    default: break;
    }
}

class TextPaneAccessible : public TextPaneTest {
protected:
    void SetUp() override {
        // Qt keeps the interface it first makes for an object, so the factory has to be there
        // before the base setup can cause one to be asked for.
        QAccessible::installFactory(&paneInterface);
        TextPaneTest::SetUp();
    }
    void TearDown() override {
        // Handler and factory belong to the whole program and would stay in force for the tests
        // that follow.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::removeFactory(&paneInterface);
    }

    // Asked for anew at each use; Qt keeps the interface, so the caller does not delete it.
    QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&pane); }
    QAccessibleTextInterface* text() { return accessible()->textInterface(); }
};

}  // namespace

TEST_F(TextPaneAccessible, ReadsTheWholeTextInPiecesWithCaretAndSelection) {
    // Offsets count UTF-16 units with one for each line break: the lines start at 0, 11 and 18.
    // The emoji takes two units, 25 and 26, so the whole text has 28.
    pane.setLines({"first line", "second", "третья 😀!"});
    QAccessibleInterface* interface = accessible();
    ASSERT_NE(interface, nullptr);
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(interface->role(), QAccessible::EditableText);
    EXPECT_TRUE(interface->state().multiLine);
    EXPECT_TRUE(interface->state().editable);
    const QString whole = QString::fromUtf8("first line\nsecond\nтретья 😀!");
    EXPECT_EQ(text()->characterCount(), whole.size());
    // An end of -1 stands for the end of the text.
    EXPECT_EQ(text()->text(0, -1), whole);
    // The end is not included, so 13 to 20 is seven units: "cond", the line break and the first
    // two letters of the third line.
    EXPECT_EQ(text()->text(13, 20), whole.mid(13, 7));

    const struct {
        const char* name;
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString at;
        int start;
        QString before;
        QString after;
    } pieces[] = {
        {"a row, with its line break", 13, QAccessible::LineBoundary, "second\n", 11, "first line\n",
         QString::fromUtf8("третья 😀!")},
        {"a word", 13, QAccessible::WordBoundary, "second", 11, "\n", "\n"},
        {"a character", 12, QAccessible::CharBoundary, "e", 12, "s", "c"},
        {"a pair is one character", 25, QAccessible::CharBoundary, QString::fromUtf8("😀"), 25, " ", "!"},
        {"the last line", 20, QAccessible::ParagraphBoundary, QString::fromUtf8("третья 😀!"), 18, "second\n", ""},
        {"all of it", 5, QAccessible::NoBoundary, whole, 0, "", ""},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.name);
        // Start and end are checked for the piece at the offset alone; the calls for the pieces
        // before and after write over them.
        int start = -1, end = -1;
        EXPECT_EQ(text()->textAtOffset(piece.offset, piece.boundary, &start, &end), piece.at);
        EXPECT_EQ(start, piece.start);
        // The end is one past the piece, counted in units: for the emoji it is 25 + 2 = 27.
        EXPECT_EQ(end, piece.start + piece.at.size());
        EXPECT_EQ(text()->textBeforeOffset(piece.offset, piece.boundary, &start, &end), piece.before);
        EXPECT_EQ(text()->textAfterOffset(piece.offset, piece.boundary, &start, &end), piece.after);
    }

    pane.setSelection({1, 1}, {1, 4});
    ASSERT_EQ(text()->selectionCount(), 1);
    int start = -1, end = -1;
    text()->selection(0, &start, &end);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 15);
    EXPECT_EQ(text()->cursorPosition(), 15);
    // The first 0 is the number of the selection, the other two are its offsets from 0 up to 5.
    text()->setSelection(0, 0, 5);
    EXPECT_EQ(pane.selectedText(), "first");
    text()->setCursorPosition(18);
    EXPECT_EQ(pane.caretPosition(), (Position{2, 0}));
    EXPECT_EQ(text()->selectionCount(), 0);

    // A character's box is where the pane shows it, and points back to it.
    const QRect box = text()->characterRect(12);
    EXPECT_GT(box.width(), 0);
    // The character's box is in screen coordinates, so the viewport has to be mapped to the screen
    // before the two are compared.
    EXPECT_TRUE(QRect(pane.viewport()->mapToGlobal(QPoint(0, 0)), pane.viewport()->size()).contains(box));
    EXPECT_EQ(text()->offsetAtPoint(box.center()), 12);
}

TEST_F(TextPaneAccessible, EditsAsTheUsersOwnAndAReadOnlyPaneTakesNone) {
    pane.setLines({"first line", "second"});
    QSignalSpy edited(&pane, &TextPane::textEdited);
    QAccessibleEditableTextInterface* editable = accessible()->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // The three edits build on each other: "1st line" and "second", then "third" added as a new
    // line, then units 4 to 8 deleted. Those are "line" and its break, which joins the first two
    // lines into "1st second". Each edit sends textEdited once.
    editable->replaceText(0, 5, "1st");
    editable->insertText(text()->characterCount(), "\nthird");
    editable->deleteText(4, 9);
    EXPECT_EQ(contentOf(pane), (Lines{"1st second", "third"}));
    EXPECT_EQ(edited.count(), 3);

    pane.setReadOnly(true);
    EXPECT_TRUE(accessible()->state().readOnly);
    EXPECT_FALSE(accessible()->state().editable);
    // A read-only pane offers no editing interface at all, so a reader has nothing to call.
    EXPECT_EQ(accessible()->editableTextInterface(), nullptr);
}

TEST_F(TextPaneAccessible, AtSpiTellsOfAppendsClearsTypingAndSelecting) {
    listenedTo = &pane;
    heard.clear();
    QAccessible::installUpdateHandler(&hear);
    // Runs where the system's accessibility bus is up (see CMakeLists.txt):
    // Qt turns to it as the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }));
    QCoreApplication::processEvents();
    heard.clear();  // what the pane told when the reader came

    toolkit::LineStore first;
    first.append("a");
    first.append("b");
    // The first append starts at 0 and reads as "a", a break and "b". The next one goes in at 3
    // and brings the break before "c" with it, since the text had none at its end.
    pane.appendLines(std::move(first));
    toolkit::LineStore more;
    more.append("c");
    pane.appendLines(std::move(more));
    // The text was five units long, three letters and two breaks, and is told as removed in one
    // event with five blanks.
    pane.clear();
    pane.setFocus();
    // Each letter sends its own insertion and then the caret's new place, 1 after "x" and 2 after
    // "y".
    typeText(pane, "xy");
    // Selects back over "y", from 2 to 1. The selection is told first, as 1 to 2, and then the
    // caret at 1.
    QTest::keyClick(&pane, Qt::Key_Left, Qt::ShiftModifier);
    // clang-format off
    const std::vector<Heard> expected = {
        {QAccessible::TextInserted, 0, "a\nb"},
        {QAccessible::TextInserted, 3, "\nc"},
        {QAccessible::TextRemoved, 0, "     "},
        {QAccessible::TextInserted, 0, "x"},
        {QAccessible::TextCaretMoved, 1, {}},
        {QAccessible::TextInserted, 1, "y"},
        {QAccessible::TextCaretMoved, 2, {}},
        {QAccessible::TextSelectionChanged, 1, "2"},
        {QAccessible::TextCaretMoved, 1, {}},
    };
    // clang-format on
    EXPECT_EQ(heard, expected);
}
