#pragma once
// What makes a Qt line edit a path box: the list of suggestions under it,
// which never takes the focus, the keys that walk it, Ctrl+O and "Обзор..."
// at the top of its context menu, and Qt's file dialog (the desktop's own
// where the platform offers one), which only opens files. The list is a
// widget of the box's window, raised over what lies under the box: a screen
// reader follows the rows of a list in the active window, not of a window of
// its own that is never active.

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFrame>
#include <QListView>
#include <QScrollBar>

#include <optional>
#include <string>

#include "platform/toolkit/PathBox.h"

namespace toolkit::qt {

class QtPathBox final : public QObject, public PathBox {
public:
    QtPathBox(QLineEdit& box, PeerEvents& events);
    ~QtPathBox() override;

    // A key pressed in the box; true when the path box took it.
    bool keyPressed(const QKeyEvent& event);
    void showContextMenu(const QContextMenuEvent& event);
    // The dialog's folder for a box's text (FolderLookup), on any thread.
    static std::optional<std::string> folderToOpenAt(const std::string& text);
    // Qt's dialog in its read-only form: no file is deleted, renamed or made
    // there, and no folder.
    std::optional<std::string> askForFile(const std::optional<std::string>& folder);

    // The list widget, which holds the rows in view, for tests.
    QListView& list() const { return *list_; }
    // The row of the suggestions that the list's first row shows.
    std::size_t firstShown() const { return suggestions_.top(); }

protected:
    // The box's window was sized, hidden or left: the list closes. The
    // wheel over the list scrolls it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void refresh() override;
    void tellReaders(const SuggestionNews& news) override;
    bool takesSuggestions() const override { return box_.hasFocus() && box_.isEnabled(); }

private:
    class Rows;
    void place(std::size_t rows);

    QLineEdit& box_;
    Rows* rows_;  // owned as a child
    // The list's frame, owned by the box's window: the rows in view, and a
    // scroll bar of its own over all of them, so that a list of thousands
    // lays out no more rows than it shows.
    QFrame* popup_;
    QListView* list_;
    QScrollBar* scrollBar_;
};

}  // namespace toolkit::qt
