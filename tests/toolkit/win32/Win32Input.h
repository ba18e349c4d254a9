#pragma once
// What the Windows backend's tests share: an application object, the windows
// behind components, real input through the system's input queue, waiting
// until the input is handled, and the boxes and dialogs as the system shows
// them.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/TApplication.h"

namespace toolkit {
class TForm;
}

// A new application object on the Windows backend, the process prepared as
// the program's main prepares it.
std::unique_ptr<toolkit::TApplication> startApplication();

HWND windowOf(const toolkit::TForm& form);
HWND windowOf(const toolkit::TForm& form, std::string_view control);

// Handles every message that is waiting, through the program's own message
// handling, until nothing but timers is left.
void settle();
// Settles until `window` is the active window of the desktop; false when it
// does not become one.
bool waitUntilActive(HWND window);

enum KeyModifiers : unsigned { Held_None = 0, Held_Shift = 1, Held_Ctrl = 2, Held_Alt = 4 };

// Puts input into the system's input queue, as the keyboard and the mouse
// do; nothing is handled until the messages are.
void sendKey(WORD virtualKey, unsigned modifiers = Held_None);
void sendCharacters(std::wstring_view text);
void sendClick(HWND window);  // in the middle of the window
enum class MouseAction { Move, Click, DoubleClick, RightClick, Press, Release };
// At a place in the window's client area.
void sendMouse(HWND window, POINT at, MouseAction action);
void sendWheel(HWND window, int delta);
// Runs `input` from the event loop once `window` is the active one.
void whenActive(HWND window, std::function<void()> input);

// Runs `work` on a thread of its own, in COM's multithreaded apartment, as
// assistive technology's calls come from another program, while this
// thread, the window's, handles its messages and so answers them; raises
// again what `work` raised.
void onAnotherThread(const std::function<void()>& work);

// An error box as the system shows it.
struct ShownBox {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    bool stopIcon = false;
    HWND owner = nullptr;
};

// The message box of this thread that is showing, if any.
std::optional<ShownBox> shownBox();

// An Open dialog as the system shows it.
struct ShownFileDialog {
    HWND window = nullptr;
    HWND nameBox = nullptr;            // where the file's name is typed
    std::vector<std::string> filters;  // the kinds of file it offers, as it names them
};
std::optional<ShownFileDialog> shownFileDialog();
// Dismisses the box with Enter once it is the active window; false while it
// is not yet.
bool pressEnterOn(HWND box);

// The pixels of a window's client area as the screen shows them, row by row.
struct ClientPixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
ClientPixels capture(HWND window);
// The whole window, its frame and scroll bars too, in the same order.
ClientPixels captureWithFrame(HWND window);

std::wstring windowText(HWND window);
// The room that a text takes in a control's font.
SIZE textExtent(HWND control, const std::wstring& text);
// A control's place in its parent's client area.
RECT placeInParent(HWND control);

// The text on the clipboard, and text put there, as another program would.
std::wstring clipboardText();
void setClipboardText(const std::wstring& text);

// A context menu as the system shows it: its items, but for separators.
struct MenuSeen {
    std::vector<std::wstring> items;
    std::vector<bool> enabled;
    std::vector<bool> checked;
    bool shown = false;
};
// Opens the context menu of `pane` by a right click at `at`, reads it once
// it shows, and picks its last item.
MenuSeen contextMenuOf(HWND pane, POINT at = {20, 5});
