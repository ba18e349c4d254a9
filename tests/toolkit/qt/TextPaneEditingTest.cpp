// The Qt text pane's input: what each of Qt's key, mouse, wheel and input
// method events does to the pane, against what the core does for it (the
// core's own tables test that in full, tests/toolkit/text/pane), and whether
// the pane takes the event or leaves it to the window. Then what only the
// shell does with input: the system's clipboard, the signal of the user's
// edits, the context menu as a menu, the focus, and a drag that scrolls.

#include <functional>
#include <optional>

#include "TextPaneFixture.h"

using namespace textpanetest;

namespace {

// One event, or a few, as Qt delivers them, and what they leave.
struct NativeCase {
    const char* name;
    Lines before;
    Position anchor;
    Position caret;
    // Called once the pane holds the text and selection of the case, so it may take several steps
    // and rely on that state. Where it always returns true, as for the mouse, the case says
    // nothing about who took the event.
    std::function<bool()> input;  // whether the pane took the (last) event
    Lines after;
    Position anchorAfter;
    Position caretAfter;
    bool taken = true;
    bool readOnly = false;
    // Left unset, the clipboard is not checked; the same goes for `firstRow`.
    std::optional<QString> clipboard = {};  // what the clipboard holds afterwards
    std::optional<std::size_t> firstRow = {};
    // Compared in every case, so those that leave it empty also check that no composition is open.
    std::u16string composition = {};
};

// Runs one table over a single pane: each row sets the pane's state, gives it real Qt events, and
// compares the text, both ends of the selection and the answer whether the event was taken.
TEST_F(TextPaneTest, EveryNativeInputDoesWhatTheCoreDoesForIt) {
    // Sends nothing yet: it returns a function that the loop calls once the case is set up. `text`
    // is what Qt says the key types, such as "\r" for Return. The pointer is kept and read later,
    // so it must be a string literal or live as long as the table.
    const auto key = [this](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = "") {
        return [this, code, modifiers, text] { return pressTaken(pane, code, modifiers, QString::fromUtf8(text)); };
    };
    // Fills the clipboard right before the input. It cannot be done earlier, as the loop puts a
    // text of its own there for each case.
    const auto clipboardThen = [](const char16_t* text, std::function<bool()> input) {
        return [text, input] {
            QGuiApplication::clipboard()->setText(QString::fromUtf16(text));
            return input();
        };
    };
    const auto click = [this](Position at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, at, modifiers] {
            clickAt(at, modifiers);
            return true;
        };
    };
    // Text that an input method has finished with comes as an event of its own, not as a key, so
    // whether it was taken is read from the event.
    const auto commit = [this](const char16_t* text) {
        return [this, text] {
            QInputMethodEvent event;
            event.setCommitString(QString::fromUtf16(text));
            QApplication::sendEvent(&pane, &event);
            return event.isAccepted();
        };
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    // The expected columns come from these lines, of 10, 11 and 7 characters. Ctrl+End gives {2,
    // 7}, the end of "epsilon"; Ctrl+Right from {0, 0} gives {0, 6}, the start of "beta"; a double
    // click at {1, 8} falls in "delta" and selects columns 6 to 11.
    const Lines words = {"alpha beta", "gamma delta", "epsilon"};
    Lines many;
    for (int i = 0; i < 100; ++i) many.push_back("line " + std::to_string(i));
    // The division drops a row that is cut off at the bottom: a view 205 pixels high with rows of
    // 20 gives a page of 10, not 11.
    const std::size_t page =
        static_cast<std::size_t>(pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing());
    const std::size_t wheelRows = static_cast<std::size_t>(QApplication::wheelScrollLines());

    // A position is a line and a column counted in UTF-16 units, while the lines are UTF-8. The
    // emoji is four bytes but two units, so the caret goes from column 1 to 3; the two Japanese
    // characters are six bytes and two units, with the same result. Equal anchor and caret mean no
    // selection. Line ends of either kind are understood: "p\r\nq" pasted between a and b gives
    // "ap" and "qb", and what is copied is joined by "\n".
    const NativeCase cases[] = {
        // Moving and selecting.
        {"Right", words, {0, 0}, {0, 0}, key(Qt::Key_Right), words, {0, 1}, {0, 1}},
        {"Left", words, {0, 2}, {0, 2}, key(Qt::Key_Left), words, {0, 1}, {0, 1}},
        {"Down", words, {0, 3}, {0, 3}, key(Qt::Key_Down), words, {1, 3}, {1, 3}},
        {"Up", words, {1, 3}, {1, 3}, key(Qt::Key_Up), words, {0, 3}, {0, 3}},
        {"Home", words, {0, 4}, {0, 4}, key(Qt::Key_Home), words, {0, 0}, {0, 0}},
        {"End", words, {0, 4}, {0, 4}, key(Qt::Key_End), words, {0, 10}, {0, 10}},
        {"Ctrl+Home", words, {2, 3}, {2, 3}, key(Qt::Key_Home, ctrl), words, {0, 0}, {0, 0}},
        {"Ctrl+End", words, {0, 0}, {0, 0}, key(Qt::Key_End, ctrl), words, {2, 7}, {2, 7}},
        {"Ctrl+Right", words, {0, 0}, {0, 0}, key(Qt::Key_Right, ctrl), words, {0, 6}, {0, 6}},
        {"Ctrl+Left", words, {0, 10}, {0, 10}, key(Qt::Key_Left, ctrl), words, {0, 6}, {0, 6}},
        {"Shift+Right", words, {0, 0}, {0, 0}, key(Qt::Key_Right, shift), words, {0, 0}, {0, 1}},
        {"Ctrl+Shift+Right", words, {0, 0}, {0, 0}, key(Qt::Key_Right, ctrl | shift), words, {0, 0}, {0, 6}},
        {"Shift+Down", words, {0, 2}, {0, 2}, key(Qt::Key_Down, shift), words, {0, 2}, {1, 2}},
        {"Ctrl+A", words, {1, 1}, {1, 1}, key(Qt::Key_A, ctrl), words, {0, 0}, {2, 7}},
        {"PageDown, by the rows shown", many, {0, 0}, {0, 0}, key(Qt::Key_PageDown), many, {page, 0}, {page, 0},
         true, false, {}, page},
        {"PageUp", many, {2 * page, 0}, {2 * page, 0}, key(Qt::Key_PageUp), many, {page, 0}, {page, 0}},
        {"Shift+PageDown", many, {0, 0}, {0, 0}, key(Qt::Key_PageDown, shift), many, {0, 0}, {page, 0}},
        // Editing.
        {"Backspace", {"abcd"}, {0, 2}, {0, 2}, key(Qt::Key_Backspace), {"acd"}, {0, 1}, {0, 1}},
        {"Delete", {"abcd"}, {0, 1}, {0, 1}, key(Qt::Key_Delete), {"acd"}, {0, 1}, {0, 1}},
        {"Return", {"abcd"}, {0, 2}, {0, 2}, key(Qt::Key_Return, none, "\r"), {"ab", "cd"}, {1, 0}, {1, 0}},
        {"Enter on the keypad", {"abcd"}, {0, 2}, {0, 2}, key(Qt::Key_Enter, Qt::KeypadModifier, "\r"), {"ab", "cd"},
         {1, 0}, {1, 0}},
        {"a character's key", {"ab"}, {0, 1}, {0, 1}, key(Qt::Key_X, none, "x"), {"axb"}, {0, 2}, {0, 2}},
        {"a key that types a character of two units", {"ab"}, {0, 1}, {0, 1},
         key(Qt::Key_unknown, none, "\xf0\x9f\x98\x80"), {"a\xf0\x9f\x98\x80" "b"}, {0, 3}, {0, 3}},
        {"Ctrl+Z after typing", {"ab"}, {0, 1}, {0, 1},
         [&] {
             // Two keys, yet one Ctrl+Z takes both characters back: typing in a row is undone as
             // one step.
             QTest::keyClicks(&pane, QStringLiteral("xy"));
             return key(Qt::Key_Z, ctrl)();
         },
         {"ab"}, {0, 1}, {0, 1}},
        {"Ctrl+Z again", {"ab"}, {0, 1}, {0, 1},
         [&] {
             // The second Ctrl+Z undoes the first, so "axyb" is back, with the text that returned
             // selected from column 1 to 3.
             QTest::keyClicks(&pane, QStringLiteral("xy"));
             key(Qt::Key_Z, ctrl)();
             return key(Qt::Key_Z, ctrl)();
         },
         {"axyb"}, {0, 1}, {0, 3}},
        // The clipboard: the system's.
        {"Ctrl+C", {"ab", "cd"}, {0, 1}, {1, 1}, key(Qt::Key_C, ctrl), {"ab", "cd"}, {0, 1}, {1, 1}, true, false,
         QStringLiteral("b\nc")},
        {"Ctrl+Insert", {"ab", "cd"}, {0, 1}, {1, 1}, key(Qt::Key_Insert, ctrl), {"ab", "cd"}, {0, 1}, {1, 1}, true,
         false, QStringLiteral("b\nc")},
        {"Ctrl+X", {"ab", "cd"}, {0, 1}, {1, 1}, key(Qt::Key_X, ctrl), {"ad"}, {0, 1}, {0, 1}, true, false,
         QStringLiteral("b\nc")},
        {"Shift+Delete", {"ab", "cd"}, {0, 1}, {1, 1}, key(Qt::Key_Delete, shift), {"ad"}, {0, 1}, {0, 1}, true, false,
         QStringLiteral("b\nc")},
        {"Ctrl+V", {"ab"}, {0, 1}, {0, 1}, clipboardThen(u"p\r\nq", key(Qt::Key_V, ctrl)), {"ap", "qb"}, {1, 1},
         {1, 1}},
        {"Shift+Insert", {"ab"}, {0, 1}, {0, 1}, clipboardThen(u"p\r\nq", key(Qt::Key_Insert, shift)), {"ap", "qb"},
         {1, 1}, {1, 1}},
        // Keys of the window.
        {"Tab", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_Tab, none, "\t"), {"text"}, {0, 1}, {0, 1}, false},
        {"Shift+Tab", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_Backtab, shift), {"text"}, {0, 1}, {0, 1}, false},
        {"Escape", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_Escape, none, "\x1b"), {"text"}, {0, 1}, {0, 1}, false},
        {"Ctrl+Return", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_Return, ctrl, "\r"), {"text"}, {0, 1}, {0, 1}, false},
        {"Alt+Return", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_Return, Qt::AltModifier, "\r"), {"text"}, {0, 1}, {0, 1},
         false},
        {"Ctrl+Enter on the keypad", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_Enter, ctrl | Qt::KeypadModifier, "\r"),
         {"text"}, {0, 1}, {0, 1}, false},
        {"Alt+F", {"text"}, {0, 1}, {0, 1}, key(Qt::Key_F, Qt::AltModifier, "f"), {"text"}, {0, 1}, {0, 1}, false},
        // A read-only pane leaves the edits to the window, and does the rest.
        {"a character's key, read-only", {"abc"}, {0, 0}, {0, 2}, key(Qt::Key_X, none, "x"), {"abc"}, {0, 0}, {0, 2},
         false, true},
        {"Backspace, read-only", {"abc"}, {0, 1}, {0, 1}, key(Qt::Key_Backspace), {"abc"}, {0, 1}, {0, 1}, false, true},
        {"Delete, read-only", {"abc"}, {0, 0}, {0, 2}, key(Qt::Key_Delete), {"abc"}, {0, 0}, {0, 2}, false, true},
        {"Return, read-only", {"abc"}, {0, 1}, {0, 1}, key(Qt::Key_Return, none, "\r"), {"abc"}, {0, 1}, {0, 1}, false,
         true},
        {"Ctrl+V, read-only", {"abc"}, {0, 1}, {0, 1}, clipboardThen(u"p", key(Qt::Key_V, ctrl)), {"abc"}, {0, 1},
         {0, 1}, false, true},
        {"Shift+Insert, read-only", {"abc"}, {0, 0}, {0, 2}, clipboardThen(u"p", key(Qt::Key_Insert, shift)), {"abc"},
         {0, 0}, {0, 2}, false, true},
        {"Ctrl+X, read-only", {"abc"}, {0, 0}, {0, 2}, key(Qt::Key_X, ctrl), {"abc"}, {0, 0}, {0, 2}, false, true},
        {"Shift+Delete, read-only", {"abc"}, {0, 0}, {0, 2}, key(Qt::Key_Delete, shift), {"abc"}, {0, 0}, {0, 2}, false,
         true},
        {"Ctrl+Z, read-only", {"abc"}, {0, 1}, {0, 1}, key(Qt::Key_Z, ctrl), {"abc"}, {0, 1}, {0, 1}, false, true},
        {"Shift+Down, read-only", {"abc", "def"}, {0, 1}, {0, 1}, key(Qt::Key_Down, shift), {"abc", "def"}, {0, 1},
         {1, 1}, true, true},
        {"Ctrl+C, read-only", {"abc", "def"}, {0, 1}, {1, 1}, key(Qt::Key_C, ctrl), {"abc", "def"}, {0, 1}, {1, 1}, true,
         true, QStringLiteral("bc\nd")},
        // The mouse.
        {"a click", words, {0, 0}, {0, 0}, click({1, 3}), words, {1, 3}, {1, 3}},
        {"Shift with a click", words, {1, 3}, {1, 3}, click({2, 4}, shift), words, {1, 3}, {2, 4}},
        {"a drag",
         words, {0, 0}, {0, 0},
         [&] {
             // The press sets the anchor and the moves carry the caret, so the selection ends
             // where the last move went. Mouse events go to the viewport, whose coordinates
             // pointOf() gives; keys go to the pane itself.
             QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pointOf({0, 2}));
             QTest::mouseMove(pane.viewport(), pointOf({1, 2}));
             QTest::mouseMove(pane.viewport(), pointOf({1, 8}));
             QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, pointOf({1, 8}));
             return true;
         },
         words, {0, 2}, {1, 8}},
        {"a click past a line's end", words, {0, 0}, {0, 0},
         [&] {
             QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                               QPoint(pane.viewport()->width() - 5, pointOf({2, 0}).y()));
             return true;
         },
         words, {2, 7}, {2, 7}},
        {"a double click", words, {0, 0}, {0, 0},
         [&] {
             QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, pointOf({1, 8}));
             return true;
         },
         words, {1, 6}, {1, 11}},
        {"the wheel", many, {0, 0}, {0, 0},
         [&] {
             const QPointF at(10, 10);
             // One notch of an ordinary wheel is 120 in Qt's units, and negative is down. The view
             // moves by the number of lines the system sets for a notch, while the caret stays at
             // {0, 0}.
             QWheelEvent down(at, pane.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(pane.viewport(), &down);
             return true;
         },
         many, {0, 0}, {0, 0}, true, false, {}, wheelRows},
        // The input method.
        {"a commit", {"ab"}, {0, 1}, {0, 1}, commit(u"日本"), {"a\xe6\x97\xa5\xe6\x9c\xac" "b"}, {0, 3}, {0, 3}},
        {"a composition", {"ab"}, {0, 1}, {0, 1},
         [&] {
             // The attribute puts the input method's cursor at 2, after both characters, and its
             // length of 1 makes it visible. The lines stay "ab", as composed text is not part of
             // them until it is committed.
             QInputMethodEvent composing(QStringLiteral(u"日本"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
             QApplication::sendEvent(&pane, &composing);
             return true;
         },
         {"ab"}, {0, 1}, {0, 1}, true, false, {}, {}, u"日本"},
        {"a commit, read-only", {"ab"}, {0, 1}, {0, 1}, commit(u"ime"), {"ab"}, {0, 1}, {0, 1}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane.setReadOnly(c.readOnly);
        pane.setLines(c.before);
        // Has to follow setLines(), since the positions are those of the new text.
        pane.setSelection(c.anchor, c.caret);
        // Several cases in a row expect the same "b\nc". Without a known text put here first, a
        // copy that did nothing would pass on what the case before it left.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The input is run inside this check, so the comparisons below must stay after it.
        EXPECT_EQ(c.input(), c.taken) << (c.taken ? "the pane's" : "the window's");
        EXPECT_EQ(contentOf(pane), c.after);
        EXPECT_EQ(pane.anchorPosition(), c.anchorAfter);
        EXPECT_EQ(pane.caretPosition(), c.caretAfter);
        if (c.clipboard) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), *c.clipboard);
        }
        if (c.firstRow) {
            EXPECT_EQ(pane.firstVisibleRow(), *c.firstRow);
        }
        EXPECT_EQ(pane.editor().composition(), c.composition);
        // What a composition leaves is not the next case's.
        QInputMethodEvent done;
        // An event built without arguments has neither composed nor committed text, so it ends the
        // composition and inserts nothing.
        QApplication::sendEvent(&pane, &done);
    }
}

// ---- What only the shell does

TEST_F(TextPaneTest, TextEditedComesForUserEditsOnly) {
    // The spy counts from here to the end of the test and is never reset, so each expected number
    // is a running total: 0, 2, 5 and then 7.
    QSignalSpy edited(&pane, &TextPane::textEdited);
    // Everything up to the first check either changes the text from the program or only selects,
    // moves and copies; none of it may be signalled.
    pane.setLines({"abc", "def"});
    pane.appendLine("ghi");
    toolkit::LineStore batch;
    batch.append("jkl");
    pane.appendLines(batch);
    pane.setSelection({0, 0}, {1, 1});
    pane.selectAll();
    pane.copy();
    pane.setCaretPosition({0, 1});
    QTest::keyClick(&pane, Qt::Key_Right);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    // Besides moving to the start, this drops the selection left by Ctrl+A, which Backspace would
    // otherwise delete.
    pane.setCaretPosition({0, 0});
    QTest::keyClick(&pane, Qt::Key_Backspace);  // nothing to delete
    EXPECT_EQ(edited.count(), 0);

    // One signal for each character typed, although an undo takes such typing back as one step.
    QTest::keyClicks(&pane, QStringLiteral("xy"));
    EXPECT_EQ(edited.count(), 2);
    // Three more edits. The first line is "xyabc" with the caret after y: Backspace leaves "xabc",
    // Delete "xbc", and Return splits it into "x" and "bc".
    QTest::keyClick(&pane, Qt::Key_Backspace);
    QTest::keyClick(&pane, Qt::Key_Delete);
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("p"));
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
    // Selects the "x" left on the first line, so that the cut has something to remove and counts
    // as the seventh edit.
    pane.setSelection({0, 0}, {0, 1});
    QTest::keyClick(&pane, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edited.count(), 7);

    pane.clear();
    pane.setLines({"again"});
    EXPECT_EQ(edited.count(), 7);

    pane.setReadOnly(true);
    // Text can reach the pane by two ways, the input method and the keys, and a read-only pane has
    // to refuse both.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ime"));
    QApplication::sendEvent(&pane, &commit);
    QTest::keyClicks(&pane, QStringLiteral("z"));
    EXPECT_EQ(edited.count(), 7) << "a read-only pane takes no edit";
}

// The menu shows the core's items, with their keys, and what is picked is
// done.
TEST_F(TextPaneTest, ContextMenuOffersWhatAppliesAndAReadOnlyPaneCopyAndSelectAll) {
    pane.setLines({"some text"});
    pane.setSelection({0, 0}, {0, 4});
    // Gives Paste something to insert, so that the item is expected to be enabled.
    QGuiApplication::clipboard()->setText(QStringLiteral("p"));
    // Besides listing the items, the helper picks Select All, which the check of the selected text
    // below relies on.
    MenuSeen seen = openContextMenu(pane);
    EXPECT_EQ(seen.items, (QStringList{QStringLiteral(u"&Отменить\tCtrl+Z"), QStringLiteral(u"&Вырезать\tCtrl+X"),
                                       QStringLiteral(u"&Копировать\tCtrl+C"), QStringLiteral(u"Вст&авить\tCtrl+V"),
                                       QStringLiteral(u"&Удалить\tDel"), QStringLiteral(u"Выделить &всё\tCtrl+A")}));
    // In the order of the items above. Undo alone is disabled, as nothing has been edited since
    // the text was set.
    EXPECT_EQ(seen.enabled, (QList<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("some text")) << "Select All was picked";

    pane.setReadOnly(true);
    // Drops the selection that Select All left. With nothing selected, Copy is still shown, but
    // disabled.
    pane.setCaretPosition({0, 0});
    seen = openContextMenu(pane);
    EXPECT_EQ(seen.items,
              (QStringList{QStringLiteral(u"&Копировать\tCtrl+C"), QStringLiteral(u"Выделить &всё\tCtrl+A")}));
    EXPECT_EQ(seen.enabled, (QList<bool>{false, true}));
}

TEST_F(TextPaneTest, InputMethodCompositionIsPaintedWithTheCaretAfterIt) {
    pane.setLines({"ab"});
    pane.setCaretPosition({0, 1});
    // The caret's place and the picture have to be taken before composing starts, as both are
    // compared with what the composition makes of them.
    const int caretBefore = pane.caretRect().left();
    const QImage plain = shot(pane);
    QInputMethodEvent composing(QStringLiteral(u"日本"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
    QApplication::sendEvent(&pane, &composing);
    EXPECT_GT(pane.caretRect().left(), caretBefore) << "the caret stands after what is composed";
    EXPECT_NE(shot(pane), plain) << "the composition is painted";
    // The commit replaces the composition and is not added to it, so the two characters stand in
    // the text once.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(u"日本"));
    QApplication::sendEvent(&pane, &commit);
    // The literal is in two pieces because b is a hexadecimal digit: written on, it would be read
    // as part of the escape \xac.
    EXPECT_EQ(contentOf(pane), (Lines{"a\xe6\x97\xa5\xe6\x9c\xac"
                                      "b"}));
}

TEST_F(TextPaneTest, TabAndShiftTabMoveTheFocusAndInsertNothing) {
    // Uses a window of its own, since focus can only move if there are neighbours to take it. Qt's
    // Tab order follows the order in which the children are made: before, inside, after. The
    // window owns them and deletes them at the end of the test.
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* inside = new TextPane(&window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(inside);
    layout->addWidget(after);
    inside->setLines({"text"});
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if there is none; the focus
    // checks below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(inside->hasFocus());
    QTest::keyClick(inside, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    inside->setFocus();
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with Shift held.
    QTest::sendKeyEvent(QTest::Click, inside, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(contentOf(*inside), (Lines{"text"}));
}

// The scroll bars follow the view, which follows the caret.
TEST_F(TextPaneTest, TheViewFollowsTheCaret) {
    Lines lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(std::to_string(i));
    // One line far wider than the view, in the midst of short ones, so that the same text tests
    // scrolling both ways.
    lines[500] = repeat('w', 400);
    pane.setLines(lines);

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(pane.firstVisibleRow(), 900u);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));

    // Goes to the start of the wide line first, so that End has to scroll sideways to reach column
    // 400 and Home has to bring the view back to 0.
    pane.setCaretPosition({500, 0});
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_GT(pane.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));
    QTest::keyClick(&pane, Qt::Key_Home);
    EXPECT_EQ(pane.horizontalScrollBar()->value(), 0);

    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pane.firstVisibleRow(), 0u);
}

TEST_F(TextPaneTest, DragBelowTheViewScrollsAndExtends) {
    Lines lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    pane.setLines(lines);
    // Pressed while the view is still at the top. The anchor is kept as a place in the text, so it
    // must still be {0, 1} after the view has scrolled away from it.
    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pointOf({0, 1}));
    // 30 pixels below the bottom edge, where no row is shown: the pane has to scroll to carry the
    // selection on.
    const QPoint below(20, pane.viewport()->height() + 30);
    for (int i = 0; i < 20; ++i) QTest::mouseMove(pane.viewport(), below);
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, below);
    EXPECT_GT(pane.firstVisibleRow(), 0u);
    EXPECT_EQ(pane.anchorPosition(), (Position{0, 1}));
    // The caret goes along with the scrolling and ends below the first row shown, so the selection
    // runs from the anchor down into the view.
    EXPECT_GT(pane.caretPosition().line, pane.firstVisibleRow());
}

}  // namespace
