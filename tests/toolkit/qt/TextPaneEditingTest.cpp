// The Qt text pane's typing, editing, caret, selection, clipboard, undo,
// context menu and input method, and the keys it leaves to the window.

#include "TextPaneFixture.h"

using namespace textpanetest;

namespace {

// ---- Typing and editing

TEST_F(TextPaneTest, TypingInsertsAtTheCaret) {
    QTest::keyClicks(&pane, QStringLiteral("abc"));
    EXPECT_EQ(contentOf(pane), (Lines{"abc"}));
    QTest::keyClick(&pane, Qt::Key_Left);
    typeText(pane, QStringLiteral(u"Ж😀"));
    EXPECT_EQ(contentOf(pane), (Lines{"ab\xd0\x96\xf0\x9f\x98\x80" "c"}));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 5}));
}

struct EditCase {
    const char* name;
    Lines before;
    Position anchor;
    Position caret;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    Lines after;
    Position caretAfter;
};

TEST_F(TextPaneTest, EditingKeysChangeTheLines) {
    const auto none = Qt::KeyboardModifiers();
    const std::vector<EditCase> cases{
        {"backspace", {"abcd"}, {0, 2}, {0, 2}, {{Qt::Key_Backspace, none}}, {"acd"}, {0, 1}},
        {"backspace joins lines", {"ab", "cd"}, {1, 0}, {1, 0}, {{Qt::Key_Backspace, none}}, {"abcd"}, {0, 2}},
        {"backspace at the start", {"ab"}, {0, 0}, {0, 0}, {{Qt::Key_Backspace, none}}, {"ab"}, {0, 0}},
        {"delete", {"abcd"}, {0, 1}, {0, 1}, {{Qt::Key_Delete, none}}, {"acd"}, {0, 1}},
        {"delete joins lines", {"ab", "cd"}, {0, 2}, {0, 2}, {{Qt::Key_Delete, none}}, {"abcd"}, {0, 2}},
        {"delete at the end", {"ab"}, {0, 2}, {0, 2}, {{Qt::Key_Delete, none}}, {"ab"}, {0, 2}},
        {"enter splits", {"abcd"}, {0, 2}, {0, 2}, {{Qt::Key_Return, none}}, {"ab", "cd"}, {1, 0}},
        {"keypad enter splits", {"ab"}, {0, 2}, {0, 2}, {{Qt::Key_Enter, Qt::KeypadModifier}}, {"ab", ""}, {1, 0}},
        {"typing replaces the selection", {"abcd"}, {0, 1}, {0, 3}, {{Qt::Key_X, none}}, {"axd"}, {0, 2}},
        {"backspace deletes a selection over lines", {"abc", "def", "ghi"}, {0, 1}, {2, 2},
         {{Qt::Key_Backspace, none}}, {"ai"}, {0, 1}},
        {"delete removes a pair whole", {"a\xf0\x9f\x98\x80" "b"}, {0, 1}, {0, 1}, {{Qt::Key_Delete, none}}, {"ab"}, {0, 1}},
        {"backspace removes a pair whole", {"a\xf0\x9f\x98\x80" "b"}, {0, 3}, {0, 3}, {{Qt::Key_Backspace, none}},
         {"ab"}, {0, 1}},
        {"shift selects, then delete", {"abcdef"}, {0, 1}, {0, 1},
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Delete, none}}, {"adef"}, {0, 1}},
        {"an edited line is stored as UTF-8", {"\xcf\xf0\xe8"}, {0, 3}, {0, 3}, {{Qt::Key_Exclam, none}},
         {"\xd0\x9f\xd1\x80\xd0\xb8!"}, {0, 4}},
        {"a zero byte keeps its symbol", {bytes("a\0b", 3)}, {0, 3}, {0, 3}, {{Qt::Key_C, none}}, {"a\xe2\x90\x80" "bc"}, {0, 4}},
        {"other lines keep their bytes", {"\xcf\xf0\xe8", "x"}, {1, 1}, {1, 1}, {{Qt::Key_Y, none}}, {"\xcf\xf0\xe8", "xy"},
         {1, 2}},
    };
    for (const auto& c : cases) {
        pane.setLines(c.before);
        pane.setSelection(c.anchor, c.caret);
        for (const auto& [key, modifiers] : c.keys) QTest::keyClick(&pane, static_cast<Qt::Key>(key), modifiers);
        EXPECT_EQ(contentOf(pane), c.after) << c.name;
        EXPECT_EQ(pane.caretPosition(), c.caretAfter) << c.name;
        EXPECT_FALSE(pane.hasSelectedText()) << c.name;
    }
}

TEST_F(TextPaneTest, TypingIntoAnEmptyPaneMakesItsFirstLine) {
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClicks(&pane, QStringLiteral("x"));
    EXPECT_EQ(contentOf(pane), (Lines{"", "x"}));
}

TEST_F(TextPaneTest, PasteSplitsLinesAtEveryKindOfLineEnd) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } pasteKeys[] = {{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& paste : pasteKeys) {
        pane.setLines({"abcd"});
        pane.setCaretPosition({0, 2});
        QGuiApplication::clipboard()->setText(QStringLiteral(u"one\r\ntwo\nthree\rfour\tБ"));
        QTest::keyClick(&pane, static_cast<Qt::Key>(paste.key), paste.modifiers);
        EXPECT_EQ(contentOf(pane), (Lines{"abone", "two", "three", "four\t\xd0\x91" "cd"}));
        EXPECT_EQ(pane.caretPosition(), (Position{3, 6}));
    }
}

TEST_F(TextPaneTest, CutTakesTheSelectionToTheClipboard) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } cutKeys[] = {{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier}};
    for (const auto& cut : cutKeys) {
        pane.setLines({"abc", "\xcf\xf0\xe8z"});
        pane.setSelection({0, 1}, {1, 3});
        QTest::keyClick(&pane, static_cast<Qt::Key>(cut.key), cut.modifiers);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"bc\nПри"));
        EXPECT_EQ(contentOf(pane), (Lines{"az"}));
    }
}

TEST_F(TextPaneTest, InputMethodCommitIsTyped) {
    pane.setLines({"ab"});
    pane.setCaretPosition({0, 1});
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral(u"日本"));
    QApplication::sendEvent(&pane, &event);
    EXPECT_EQ(contentOf(pane), (Lines{"a\xe6\x97\xa5\xe6\x9c\xac" "b"}));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 3}));
}

TEST_F(TextPaneTest, TextEditedComesForUserEditsOnly) {
    QSignalSpy edited(&pane, &TextPane::textEdited);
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
    pane.setCaretPosition({0, 0});
    QTest::keyClick(&pane, Qt::Key_Backspace);  // nothing to delete
    EXPECT_EQ(edited.count(), 0);

    QTest::keyClicks(&pane, QStringLiteral("xy"));
    EXPECT_EQ(edited.count(), 2);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    QTest::keyClick(&pane, Qt::Key_Delete);
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("p"));
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
    pane.setSelection({0, 0}, {0, 1});
    QTest::keyClick(&pane, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edited.count(), 7);

    pane.clear();
    pane.setLines({"again"});
    EXPECT_EQ(edited.count(), 7);
}

// ---- Caret, selection and copy

TEST_F(TextPaneTest, ArrowsHomeEndAndPagesMoveTheCaret) {
    pane.setLines({"long line here", "ab", "another long line", "x"});
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        Position caret;
    };
    const auto none = Qt::KeyboardModifiers();
    const std::vector<Step> steps{
        {Qt::Key_Right, none, {0, 1}},       {Qt::Key_End, none, {0, 14}},    {Qt::Key_Right, none, {1, 0}},
        {Qt::Key_Left, none, {0, 14}},       {Qt::Key_Home, none, {0, 0}},    {Qt::Key_Left, none, {0, 0}},
        {Qt::Key_End, Qt::ControlModifier, {3, 1}}, {Qt::Key_Right, none, {3, 1}},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_Right, none, {0, 1}},  // then the column is kept through a shorter line
    };
    for (const auto& step : steps) {
        QTest::keyClick(&pane, static_cast<Qt::Key>(step.key), step.modifiers);
        EXPECT_EQ(pane.caretPosition(), step.caret) << step.key;
    }
    pane.setCaretPosition({0, 10});
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 2}));
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.caretPosition(), (Position{2, 10}));
    QTest::keyClick(&pane, Qt::Key_Up);
    QTest::keyClick(&pane, Qt::Key_Up);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 10}));
}

TEST_F(TextPaneTest, PageKeysMoveByTheVisibleRows) {
    Lines lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    pane.setLines(lines);
    const std::size_t page = static_cast<std::size_t>(pane.viewport()->height() / QFontMetrics(fixedFont()).lineSpacing());
    QTest::keyClick(&pane, Qt::Key_PageDown);
    EXPECT_EQ(pane.caretPosition().line, page);
    EXPECT_EQ(pane.firstVisibleRow(), page);
    QTest::keyClick(&pane, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(pane.caretPosition().line, 2 * page);
    EXPECT_EQ(pane.anchorPosition().line, page);
    QTest::keyClick(&pane, Qt::Key_PageUp);
    EXPECT_EQ(pane.caretPosition().line, page);
    EXPECT_FALSE(pane.hasSelectedText());
}

TEST_F(TextPaneTest, ControlArrowsMoveByWords) {
    pane.setLines({"alpha beta,gamma  delta", "next"});
    const std::vector<std::size_t> rightStops{6, 10, 11, 18, 23};
    for (const std::size_t stop : rightStops) {
        QTest::keyClick(&pane, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(pane.caretPosition(), (Position{0, stop}));
    }
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{1, 0}));
    QTest::keyClick(&pane, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 23}));
    const std::vector<std::size_t> leftStops{18, 11, 10, 6, 0};
    for (const std::size_t stop : leftStops) {
        QTest::keyClick(&pane, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(pane.caretPosition(), (Position{0, stop}));
    }
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("alpha "));
}

TEST_F(TextPaneTest, ShiftedKeysSelectAndCopyGoesToTheClipboard) {
    pane.setLines({"first", "\xcf\xf0\xe8\xe2\xe5\xf2", bytes("a\0b", 3)});
    pane.setCaretPosition({0, 2});
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("r"));
    QTest::keyClick(&pane, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("rst"));
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral(u"rst\nПриве"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"rst\nПриве"));

    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(u"first\nПривет\na\u2400b"));

    QTest::keyClick(&pane, Qt::Key_Left);
    EXPECT_EQ(pane.caretPosition(), (Position{0, 0}));
    EXPECT_FALSE(pane.hasSelectedText());
}

TEST_F(TextPaneTest, MouseClicksDragsAndDoubleClicksSelect) {
    pane.setLines({"alpha beta", "gamma delta", "epsilon"});

    clickAt({1, 3});
    EXPECT_EQ(pane.caretPosition(), (Position{1, 3}));
    EXPECT_FALSE(pane.hasSelectedText());

    clickAt({2, 4}, Qt::ShiftModifier);
    EXPECT_EQ(pane.anchorPosition(), (Position{1, 3}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("ma delta\nepsi"));

    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pointOf({0, 2}));
    QTest::mouseMove(pane.viewport(), pointOf({1, 2}));
    QTest::mouseMove(pane.viewport(), pointOf({1, 8}));
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, pointOf({1, 8}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("pha beta\ngamma de"));

    // Past a line's end the caret goes to the end.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(pane.viewport()->width() - 5, pointOf({2, 0}).y()));
    EXPECT_EQ(pane.caretPosition(), (Position{2, 7}));

    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, pointOf({1, 8}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("delta"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("delta"));
}

TEST_F(TextPaneTest, DragBelowTheViewScrollsAndExtends) {
    Lines lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    pane.setLines(lines);
    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pointOf({0, 1}));
    const QPoint below(20, pane.viewport()->height() + 30);
    for (int i = 0; i < 20; ++i) QTest::mouseMove(pane.viewport(), below);
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, below);
    EXPECT_GT(pane.firstVisibleRow(), 0u);
    EXPECT_EQ(pane.anchorPosition(), (Position{0, 1}));
    EXPECT_GT(pane.caretPosition().line, pane.firstVisibleRow());
}

TEST_F(TextPaneTest, TheViewFollowsTheCaret) {
    Lines lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(std::to_string(i));
    lines[500] = repeat('w', 400);
    pane.setLines(lines);

    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(pane.firstVisibleRow(), 900u);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));

    pane.setCaretPosition({500, 0});
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_GT(pane.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.caretRect()));
    QTest::keyClick(&pane, Qt::Key_Home);
    EXPECT_EQ(pane.horizontalScrollBar()->value(), 0);

    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pane.firstVisibleRow(), 0u);
}

TEST_F(TextPaneTest, WheelScrollsTheView) {
    Lines lines(100, "line");
    pane.setLines(lines);
    const QPointF at(10, 10);
    QWheelEvent down(at, pane.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &down);
    EXPECT_EQ(pane.firstVisibleRow(), static_cast<std::size_t>(QApplication::wheelScrollLines()));
    EXPECT_EQ(pane.caretPosition(), (Position{0, 0}));
}

// ---- Undo, context menu, composition

TEST_F(TextPaneTest, CtrlZUndoesTheLastEditAndRedoesIt) {
    pane.setLines({"ab"});
    pane.setCaretPosition({0, 2});
    QTest::keyClicks(&pane, QStringLiteral("cde"));
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contentOf(pane), Lines{"ab"}) << "the typing goes as one";
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contentOf(pane), Lines{"abcde"});
    EXPECT_EQ(pane.selectedText(), QStringLiteral("cde")) << "what came back is selected";
    pane.setReadOnly(true);
    EXPECT_FALSE(pressTaken(pane, Qt::Key_Z, Qt::ControlModifier));
}

namespace {

struct MenuSeen {
    QStringList items;
    QList<bool> enabled;
};

// Opens the pane's context menu as a right click does, reads it, and picks
// its last item.
MenuSeen openContextMenu(TextPane& pane) {
    MenuSeen seen;
    QTimer::singleShot(50, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            seen.items << action->text();
            seen.enabled << action->isEnabled();
        }
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at(10, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane.viewport()->mapToGlobal(at));
    QApplication::sendEvent(pane.viewport(), &event);
    return seen;
}

}  // namespace

TEST_F(TextPaneTest, ContextMenuOffersWhatAppliesAndAReadOnlyPaneCopyAndSelectAll) {
    pane.setLines({"some text"});
    pane.setSelection({0, 0}, {0, 4});
    QGuiApplication::clipboard()->setText(QStringLiteral("p"));
    MenuSeen seen = openContextMenu(pane);
    EXPECT_EQ(seen.items, (QStringList{QStringLiteral(u"&Отменить\tCtrl+Z"), QStringLiteral(u"&Вырезать\tCtrl+X"),
                                       QStringLiteral(u"&Копировать\tCtrl+C"), QStringLiteral(u"Вст&авить\tCtrl+V"),
                                       QStringLiteral(u"&Удалить\tDel"), QStringLiteral(u"Выделить &всё\tCtrl+A")}));
    EXPECT_EQ(seen.enabled, (QList<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("some text")) << "Select All was picked";

    pane.setReadOnly(true);
    pane.setCaretPosition({0, 0});
    seen = openContextMenu(pane);
    EXPECT_EQ(seen.items, (QStringList{QStringLiteral(u"&Копировать\tCtrl+C"), QStringLiteral(u"Выделить &всё\tCtrl+A")}));
    EXPECT_EQ(seen.enabled, (QList<bool>{false, true}));
}

TEST_F(TextPaneTest, InputMethodCompositionShowsAtTheCaretUntilCommitted) {
    pane.setLines({"ab"});
    pane.setCaretPosition({0, 1});
    const int caretBefore = pane.caretRect().left();
    const QImage plain = shot(pane);
    QInputMethodEvent composing(QStringLiteral(u"日本"), {{QInputMethodEvent::Cursor, 2, 1, {}}});
    QApplication::sendEvent(&pane, &composing);
    EXPECT_EQ(pane.editor().composition(), u"日本");
    EXPECT_EQ(contentOf(pane), Lines{"ab"}) << "not in the text yet";
    EXPECT_GT(pane.caretRect().left(), caretBefore) << "the caret stands after what is composed";
    EXPECT_NE(shot(pane), plain) << "the composition is painted";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(u"日本"));
    QApplication::sendEvent(&pane, &commit);
    EXPECT_TRUE(pane.editor().composition().empty());
    EXPECT_EQ(contentOf(pane), (Lines{"a\xe6\x97\xa5\xe6\x9c\xac" "b"}));
}

// ---- Read-only

TEST_F(TextPaneTest, ReadOnlyIgnoresEditsButNavigatesSelectsAndCopies) {
    pane.setReadOnly(true);
    pane.setLines({"abc", "def"});
    pane.setCaretPosition({0, 1});
    QSignalSpy edited(&pane, &TextPane::textEdited);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } edits[] = {
        {Qt::Key_X, Qt::NoModifier, "x"},           {Qt::Key_Backspace, Qt::NoModifier, ""},
        {Qt::Key_Delete, Qt::NoModifier, ""},       {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_V, Qt::ControlModifier, ""},       {Qt::Key_Insert, Qt::ShiftModifier, ""},
        {Qt::Key_X, Qt::ControlModifier, ""},       {Qt::Key_Delete, Qt::ShiftModifier, ""},
    };
    for (const auto& edit : edits) {
        EXPECT_FALSE(pressTaken(pane, edit.key, edit.modifiers, QString::fromLatin1(edit.text))) << edit.key;
        pane.setSelection({0, 0}, {0, 2});
        EXPECT_FALSE(pressTaken(pane, edit.key, edit.modifiers, QString::fromLatin1(edit.text))) << edit.key;
    }
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ime"));
    QApplication::sendEvent(&pane, &commit);
    EXPECT_EQ(contentOf(pane), (Lines{"abc", "def"}));
    EXPECT_EQ(edited.count(), 0);

    pane.setCaretPosition({0, 1});
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("bc\nd"));
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc\nd"));

    pane.setReadOnly(false);
    pane.setCaretPosition({1, 0});
    QTest::keyClicks(&pane, QStringLiteral("x"));
    EXPECT_EQ(contentOf(pane), (Lines{"abc", "xdef"}));
}

// ---- Keys left to the window

TEST_F(TextPaneTest, TabAndShiftTabMoveTheFocusAndInsertNothing) {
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(inside->hasFocus());
    QTest::keyClick(inside, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    inside->setFocus();
    QTest::sendKeyEvent(QTest::Click, inside, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(contentOf(*inside), (Lines{"text"}));
}

TEST_F(TextPaneTest, KeysOfTheWindowAreNotTaken) {
    pane.setLines({"text"});
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        {Qt::Key_Tab, Qt::NoModifier, "\t"},           {Qt::Key_Backtab, Qt::ShiftModifier, ""},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b"},      {Qt::Key_Return, Qt::ControlModifier, "\r"},
        {Qt::Key_Return, Qt::AltModifier, "\r"},       {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "\r"},
        {Qt::Key_F, Qt::AltModifier, "f"},
    };
    for (const auto& key : keys)
        EXPECT_FALSE(pressTaken(pane, key.key, key.modifiers, QString::fromLatin1(key.text))) << key.key;
    EXPECT_EQ(contentOf(pane), (Lines{"text"}));
    EXPECT_TRUE(pressTaken(pane, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    EXPECT_EQ(contentOf(pane), (Lines{"", "text"}));
}

}  // namespace
