#pragma once
// Drives the program's main window as a user would, and reads back what its
// controls show. The window's behaviour tests are written once against this
// and run on every backend, each with a driver of its own that sends real
// input through the backend's event handling.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Key { Enter, Tab, Space, Backspace, Home, End, Escape, A, V, O, Down, Up, PageDown };

enum Modifiers : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// What a test drags onto the window from another program.
struct Dragged {
    std::vector<std::string> files{};       // local paths, of files or folders
    std::vector<std::string> remoteUrls{};  // addresses of files elsewhere
    std::string text{};                     // data that is no file; empty: none
};

struct ErrorBox {
    std::string caption;
    std::string text;
    bool stopIcon = false;
};

// A place in the window's client area, in the screen's pixels.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Extent {
    int width = 0;
    int height = 0;
};

// The window's client area as the screen shows it, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An Open dialog as it showed, before it was answered.
struct FileDialog {
    std::vector<std::string> filters;  // the names of the kinds of file it offers, in order
    std::string caption;               // its title, where the program sets it
    std::vector<std::string> texts;    // its labels' and buttons' texts, where the program's toolkit draws them
};

class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    // Input goes to the control with the focus, key by key.
    virtual void type(std::string_view utf8) = 0;
    virtual void press(Key key, unsigned modifiers = NoModifier) = 0;
    virtual void click(std::string_view control) = 0;
    // Drags `what` over the control `onto` ("": a spot of the window where
    // no control is) and lets go of it somewhere else; true when the window
    // said it would take it there.
    virtual bool drag(const Dragged& what, std::string_view onto) = 0;
    // Drops `what` there: files only, in the way the system drops them.
    virtual void drop(const Dragged& what, std::string_view onto) = 0;

    virtual std::string focused() = 0;                       // the name of the control with the focus
    virtual std::string text(std::string_view control) = 0;  // of a path box, label or button
    virtual std::string selectedText(std::string_view pathBox) = 0;
    virtual std::vector<std::string> lines(std::string_view memo) = 0;
    // The marked stretches of line `line` of a memo, as the columns
    // [begin, end) of what it shows; the memo's core is asked, as its
    // painting and its accessibility ask it.
    virtual std::vector<std::pair<std::size_t, std::size_t>> marks(std::string_view memo, std::size_t line) = 0;
    // The line at the top of a memo's view.
    virtual std::size_t firstVisibleLine(std::string_view memo) = 0;
    // Runs from now on find no marks, as a benchmark's build of the program.
    virtual void findNoMarks() = 0;
    virtual bool checked(std::string_view checkBox) = 0;
    // How often a memo or a label has painted itself, as the system asked it
    // to, since the window was started.
    virtual std::size_t paints(std::string_view control) = 0;

    // The error boxes that came up since the last call, in order; each was
    // dismissed with Enter as soon as it showed.
    virtual std::vector<ErrorBox> takeErrorBoxes() = 0;

    // ---- Runs, the event loop and the end

    // Runs the program's event loop, as the program does once its window
    // shows, with `input` sent from inside it; the loop handles the input
    // as it comes, as at() has it. Returns when the loop ends.
    virtual void runEventLoop(std::function<void()> input) = 0;
    // Runs `action` from the window's event handling `ms` from now, also
    // while a run holds the window's thread. Input that `action` sends
    // is only sent: the window handles it as it comes, as it handles a
    // user's.
    virtual void at(int ms, std::function<void()> action) = 0;
    // Asks the window to close, as the user does from its frame.
    virtual void closeWindow() = 0;
    // Moves the mouse over the control.
    virtual void pointAt(std::string_view control) = 0;
    // Clicks the control with the right button, as for its context menu,
    // and picks nothing from a menu that comes.
    virtual void rightClick(std::string_view control) = 0;
    // Lets the window handle what comes, for about `ms` milliseconds.
    virtual void handleEventsFor(int ms) = 0;
    // Puts text on the clipboard, as another program copies it.
    virtual void putOnClipboard(std::string_view utf8) = 0;

    // ---- What the system shows

    // Whether the system takes the control as taking input.
    virtual bool enabled(std::string_view control) = 0;
    // Whether the control is painted greyed, as the system paints a
    // disabled one.
    virtual bool looksDisabled(std::string_view control) = 0;
    // Whether the mouse shows the busy cursor over the window.
    virtual bool busyCursor() = 0;
    virtual Picture picture() = 0;
    virtual Place shownPlace(std::string_view control) = 0;
    // The room that `text` takes in the control's font, on one line.
    virtual Extent textExtent(std::string_view control, std::string_view text) = 0;
    // The list of suggestions under a path box as it shows now, once the
    // window has handled what is waiting: its rows, in bytes; none while no
    // list shows. The backend's driver checks that the list it shows holds
    // them, under the box, and that the box keeps the focus.
    virtual std::vector<std::string> suggestions(std::string_view pathBox) = 0;
    // The same, once the list has shown (the folder is read on a thread of
    // its own); none if it does not show within a few seconds.
    virtual std::vector<std::string> suggestionsOnceShown(std::string_view pathBox) = 0;
    // Clicks a row of the list under the box.
    virtual void clickSuggestion(std::string_view pathBox, std::size_t row) = 0;
    // Right-clicks the control, reads its context menu and picks the item
    // `item` (separators not counted) from the keyboard. The items' texts,
    // as the menu shows them; none when no menu came.
    virtual std::vector<std::string> pickFromContextMenu(std::string_view control, std::size_t item) = 0;
    // Closes the menu that shows now, if one does: whether one did.
    virtual bool closeShownMenu() = 0;
    // How the Open dialogs that come up are answered: the name typed into
    // the dialog's name box, then Enter; none: Escape.
    virtual void answerFileDialogs(std::optional<std::string> name) = 0;
    // The Open dialogs that came up since the last call, in order.
    virtual std::vector<FileDialog> takeFileDialogs() = 0;

    // ---- Seams, for what a user cannot bring about at will

    // From now on the folder of the path box's Open dialog is looked up by
    // `lookup`, as TEdit::setFolderLookup has it: a disk that does not
    // answer, say.
    virtual void setFolderLookup(std::string_view pathBox,
                                 std::function<std::optional<std::string>(const std::string&)> lookup) = 0;
};

// A freshly started main window, shown and activated, and its driver; the
// program was started with `startPaths`.
std::unique_ptr<WindowDriver> startWindow(std::vector<std::string> startPaths = {});

// A freshly started window, given both paths from the keyboard with the
// mirror off, and the focus on the compare button.
inline std::unique_ptr<WindowDriver> startWindowWithPaths(const std::string& first, const std::string& second) {
    auto window = startWindow();
    window->click("FL");
    window->click("Edit1");
    window->press(Key::A, Ctrl);
    window->type(first);
    window->press(Key::Enter);
    window->type(second);
    window->press(Key::Enter);
    return window;
}
