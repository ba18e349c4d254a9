/*
 * Works real windows from a test: it puts keys, characters and mouse actions into the system's
 * input queue, and reads back texts, dialogs, menus and pixels. Keys go to whichever window has
 * the focus, so a test waits for its window to become active before it sends them, and settles
 * afterwards so that they are handled. A modal dialog or menu runs a message loop of its own while
 * the caller is held up, so input meant for one is sent from a timer, which that loop serves. The
 * timers' callbacks share their state with the functions that set them through variables of this
 * file, one request at a time.
 */
#include "Win32Input.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>

#include <commctrl.h>

#include "platform/toolkit/TForm.h"
#include "platform/toolkit/win32/MessageLoop.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32Control.h"
#include "platform/toolkit/win32/Win32Form.h"

using toolkit::win32::Win32Control;
using toolkit::win32::Win32Form;

std::unique_ptr<toolkit::TApplication> startApplication() {
    // Static, so that the count and the strings outlive this call for an application that keeps
    // pointers to them.
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    toolkit::prepareProcess();  // as the program's main does first
    return std::make_unique<toolkit::TApplication>(argc, argv);
}

// The cast to a reference throws std::bad_cast if the form's peer is of another kind.
HWND windowOf(const toolkit::TForm& form) { return dynamic_cast<Win32Form&>(form.peer()).handle(); }

HWND windowOf(const toolkit::TForm& form, std::string_view control) {
    for (const auto& candidate : form.controls())
        if (candidate->name() == control) return dynamic_cast<Win32Control&>(candidate->peer()).handle();
    throw std::invalid_argument("no control named " + std::string(control));
}

void settle() {
    // Timers fire for as long as they run; they alone leave nothing to do.
    constexpr UINT kWork = QS_ALLINPUT & ~QS_TIMER;
    // Handling a message can post others, so the queue is looked at again after each pass. The
    // high word of GetQueueStatus tells what is in the queue now, the low word only what has come
    // since the last call.
    do {
        toolkit::win32::dispatchWaitingMessages();
    } while (HIWORD(GetQueueStatus(kWork)) != 0);
}

// The calling thread goes on dispatching while the work runs, so that work which sends messages to
// this thread's windows gets its answers instead of a deadlock. What the work throws is rethrown
// here, after the thread has ended.
void onAnotherThread(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread other([&] {
        // COM is set up for each thread separately, so the new thread needs a call of its own.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        CoUninitialize();
        done = true;
    });
    while (!done) {
        settle();
        // Setting `done` posts no message, so the wait ends after 10 ms at the latest to look at
        // it again.
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    // A thread must be joined before its object is destroyed, so this comes before the rethrow.
    other.join();
    if (failure) std::rethrow_exception(failure);
}

bool waitUntilActive(HWND window) {
    // A bound on the rounds, not on time: the window manager's answer comes
    // through the queue, and a window that never becomes active fails.
    for (int round = 0; round < 200; ++round) {
        settle();
        // The foreground window belongs to the whole desktop and the active one to this thread's
        // queue; keys arrive as meant once both are the window.
        if (GetForegroundWindow() == window && GetActiveWindow() == window) return true;
        // With a quiet queue the rounds add up to 200 * 20 ms, about four seconds, before the wait
        // fails.
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return false;
}

namespace {

INPUT keyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // These keys share their scan codes with the numeric keypad, and the extended flag tells them
    // apart. Without it, Num Lock can interfere with a held Shift, and Shift+End would not select.
    switch (virtualKey) {
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE: input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY; break;
    default: break;
    }
    return input;
}

// One call puts the whole batch in the queue in sequence, with no other input in between, so a key
// and its modifiers stay together.
void send(std::vector<INPUT> inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) throw std::runtime_error("SendInput took only part of the input");
}

}  // namespace

void sendKey(WORD virtualKey, unsigned modifiers) {
    std::vector<INPUT> inputs;
    // The order matches the bits of `modifiers`: 1 is Shift, 2 Ctrl, 4 Alt. A value of 3 gives
    // Shift down, Ctrl down, the key down and up, Ctrl up, Shift up.
    const WORD held[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    for (int i = 0; i < 3; ++i)
        if (modifiers & (1u << i)) inputs.push_back(keyInput(held[i], false));
    inputs.push_back(keyInput(virtualKey, false));
    inputs.push_back(keyInput(virtualKey, true));
    for (int i = 2; i >= 0; --i)
        if (modifiers & (1u << i)) inputs.push_back(keyInput(held[i], true));
    send(std::move(inputs));
}

void sendCharacters(std::wstring_view text) {
    // Each UTF-16 unit as a key of its own, which the system turns into
    // WM_CHAR whatever the keyboard layout.
    std::vector<INPUT> inputs;
    for (const wchar_t unit : text) {
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            // The unit travels in the scan code, and the virtual key stays zero, as
            // KEYEVENTF_UNICODE requires. A character past U+FFFF goes as its two surrogates, one
            // after the other.
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    send(std::move(inputs));
}

namespace {

// Takes a place in screen pixels. On a screen 1920 wide, x = 0 becomes 0 and x = 1919 becomes
// 65535.
INPUT mouseInput(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute places run from 0 to 65535 across the primary screen.
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}

}  // namespace

void sendMouse(HWND window, POINT at, MouseAction action) {
    ClientToScreen(window, &at);
    // `at` came in client coordinates and is now in screen ones. The move goes first, so that the
    // pointer is in place when a button goes down.
    std::vector<INPUT> inputs{mouseInput(at, MOUSEEVENTF_MOVE)};
    const auto click = [&](DWORD down, DWORD up) {
        inputs.push_back(mouseInput(at, down));
        inputs.push_back(mouseInput(at, up));
    };
    switch (action) {
    case MouseAction::Move: break;
    case MouseAction::Click: click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); break;
    // Both clicks go in one batch at one place, so they fall within the system's double-click time
    // and distance.
    case MouseAction::DoubleClick:
        click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        break;
    case MouseAction::RightClick: click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); break;
    // The button stays down after this, so a caller that presses must also release; moves between
    // the two make a drag.
    case MouseAction::Press: inputs.push_back(mouseInput(at, MOUSEEVENTF_LEFTDOWN)); break;
    case MouseAction::Release: inputs.push_back(mouseInput(at, MOUSEEVENTF_LEFTUP)); break;
    }
    send(std::move(inputs));
}

void sendWheel(HWND window, int delta) {
    RECT client{};
    GetClientRect(window, &client);
    POINT at{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &at);
    // The pointer is moved to the middle of the window first, since the system may send the wheel
    // to the window under it.
    INPUT wheel = mouseInput(at, MOUSEEVENTF_WHEEL);
    // The field is unsigned, but the system reads it as signed, so a negative delta, which turns
    // the wheel towards the user, survives the cast.
    wheel.mi.mouseData = static_cast<DWORD>(delta);
    send({mouseInput(at, MOUSEEVENTF_MOVE), wheel});
}

void sendClick(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    sendMouse(window, {client.right / 2, client.bottom / 2}, MouseAction::Click);
}

// An empty result means a clipboard without text as well as one that could not be opened.
std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The memory belongs to the clipboard, so the text is copied out before the clipboard is
        // closed.
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void setClipboardText(const std::wstring& text) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory) throw std::bad_alloc();
    // The extra unit is the closing zero, by which readers of CF_UNICODETEXT find the end.
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    OpenClipboard(nullptr);
    EmptyClipboard();
    // Memory the clipboard has accepted belongs to the system, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::wstring windowText(HWND window) {
    // The length leaves out the closing zero, hence the extra unit; the resize then cuts the text
    // to what was really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

namespace {

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Returning FALSE ends the enumeration, so the first visible edit box is the one kept.
BOOL CALLBACK findNameBox(HWND child, LPARAM found) {
    if (classOf(child) != L"Edit" || !IsWindowVisible(child)) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// A dialog box's name box: an Open dialog has one, a message box none.
HWND deepNameBoxOf(HWND dialog) {
    HWND found = nullptr;
    // EnumChildWindows goes through children of children too, so a box nested deep in the dialog
    // is found.
    EnumChildWindows(dialog, findNameBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The kinds of file of an Open dialog: its "Files of type" box (cmb1).
BOOL CALLBACK findFileTypes(HWND child, LPARAM found) {
    constexpr int kFileTypes = 0x470;
    if (GetDlgCtrlID(child) != kFileTypes || _wcsicmp(classOf(child).c_str(), L"ComboBox") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

BOOL CALLBACK findBox(HWND window, LPARAM found) {
    // #32770 is the system's class for dialog boxes, message boxes and Open dialogs alike; the
    // visible edit box tells the two apart.
    if (IsWindowVisible(window) && classOf(window) == L"#32770" && !deepNameBoxOf(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findFileDialog(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && classOf(window) == L"#32770" && deepNameBoxOf(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK readBoxPart(HWND child, LPARAM reading) {
    auto& box = *reinterpret_cast<ShownBox*>(reading);
    if (_wcsicmp(classOf(child).c_str(), L"Static") != 0) return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        // System icons are shared, so loading one again gives the same handle, and comparing
        // handles is enough.
        box.stopIcon = icon && icon == LoadIconW(nullptr, IDI_HAND);
    } else if (const std::wstring text = windowText(child); !text.empty()) {
        // If several labels have text, the last one enumerated stays.
        box.text = toolkit::win32::narrow(text);
    }
    return TRUE;
}

}  // namespace

std::optional<ShownBox> shownBox() {
    HWND found = nullptr;
    // Only the calling thread's windows are looked through, so this must run on the thread that
    // shows the box, for instance from a timer while the box is open.
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&found));
    if (!found) return std::nullopt;
    ShownBox box;
    box.window = found;
    box.caption = toolkit::win32::narrow(windowText(found));
    box.owner = GetWindow(found, GW_OWNER);
    EnumChildWindows(found, readBoxPart, reinterpret_cast<LPARAM>(&box));
    return box;
}

std::optional<ShownFileDialog> shownFileDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findFileDialog, reinterpret_cast<LPARAM>(&found));
    if (!found) return std::nullopt;
    ShownFileDialog dialog{found, deepNameBoxOf(found), {}};
    HWND types = nullptr;
    EnumChildWindows(found, findFileTypes, reinterpret_cast<LPARAM>(&types));
    // A dialog without the box of file types counts as having none, and its filters stay empty.
    const auto count = types ? SendMessageW(types, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring name(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        name.resize(
            static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data()))));
        dialog.filters.push_back(toolkit::win32::narrow(name));
    }
    return dialog;
}

bool pressEnterOn(HWND box) {
    // Enter would otherwise go to another window; on false the caller can try again later.
    if (GetForegroundWindow() != box || GetActiveWindow() != box) return false;
    sendKey(VK_RETURN);
    return true;
}

namespace {

// The pixels of `width` by `height` from the top left of a window's device
// context, as the screen shows them; releases the context.
ClientPixels pixelsOf(HWND window, HDC windowDc, int width, int height) {
    ClientPixels shot;
    shot.width = width;
    shot.height = height;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = shot.width;
    format.bmiHeader.biHeight = -shot.height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC memory = CreateCompatibleDC(windowDc);
    const HBITMAP bitmap = CreateDIBSection(windowDc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, windowDc, 0, 0, SRCCOPY);
    // GDI may hold drawing back in a batch, so it is flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixel = static_cast<const DWORD*>(bits);
    shot.pixels.reserve(static_cast<std::size_t>(shot.width * shot.height));
    // A DIB pixel is 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    for (int i = 0; i < shot.width * shot.height; ++i)
        shot.pixels.push_back(RGB((pixel[i] >> 16) & 0xFF, (pixel[i] >> 8) & 0xFF, pixel[i] & 0xFF));
    // A bitmap cannot be deleted while it is selected into a context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return shot;
}

}  // namespace

ClientPixels capture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return pixelsOf(window, GetDC(window), client.right, client.bottom);
}

ClientPixels captureWithFrame(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    // This context starts at the corner of the frame, not of the client area, so the size is taken
    // from the whole window.
    return pixelsOf(window, GetWindowDC(window), place.right - place.left, place.bottom - place.top);
}

namespace {

// There is one slot, so a second call to whenActive before the first input is sent replaces it.
HWND inputTarget = nullptr;
std::function<void()> pendingInput;

void CALLBACK sendPendingInput(HWND, UINT, UINT_PTR timer, DWORD) {
    if (GetForegroundWindow() != inputTarget || GetActiveWindow() != inputTarget) return;
    // Stopped before the input is sent, so that a message loop started by the input does not send
    // it again.
    KillTimer(nullptr, timer);
    // An exception must not pass through the system code that calls this, so it is only reported.
    try {
        pendingInput();
    } catch (...) {
        std::fputs("the input could not be sent\n", stderr);
    }
}

}  // namespace

void whenActive(HWND window, std::function<void()> input) {
    inputTarget = window;
    pendingInput = std::move(input);
    // Without a window the system picks the timer's id and hands it to the callback, which stops
    // the timer by it.
    SetTimer(nullptr, 0, 10, &sendPendingInput);
}

SIZE textExtent(HWND control, const std::wstring& text) {
    const HDC dc = GetDC(control);
    // A fresh context holds the system font, so the control's own must be selected for the size to
    // match what it draws.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return size;
}

RECT placeInParent(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // A RECT is mapped as two points, its top left and bottom right; the null window stands for
    // the screen.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

namespace {

MenuSeen menuSeen;

// Reads the context menu once it shows and picks its last item.
void CALLBACK readMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    // Until the menu is up the timer is left running, and the next tick looks again.
    if (!popup || !IsWindowVisible(popup)) return;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    if (!menu) return;
    KillTimer(nullptr, timer);
    menuSeen.shown = true;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Skipped before anything is stored, so that the three lists stay in step, one entry for
        // each real item.
        if (state & MF_SEPARATOR) continue;
        wchar_t label[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), label, 64, MF_BYPOSITION);
        menuSeen.items.push_back(label);
        menuSeen.enabled.push_back(!(state & (MF_GRAYED | MF_DISABLED)));
        menuSeen.checked.push_back((state & MF_CHECKED) != 0);
    }
    // With no item chosen yet, Up wraps round to the last. Enter performs it and closes the menu,
    // which ends the menu's own loop.
    sendKey(VK_UP);
    sendKey(VK_RETURN);
}

}  // namespace

MenuSeen contextMenuOf(HWND pane, POINT at) {
    menuSeen = {};
    // Set before the click, because dispatching the click may not return until the menu closes,
    // and only the timer can act meanwhile.
    SetTimer(nullptr, 0, 10, &readMenu);
    sendMouse(pane, at, MouseAction::RightClick);
    settle();
    return menuSeen;
}
