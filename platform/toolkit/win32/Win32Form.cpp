#include "Win32Form.h"

#include "InputContext.h"
#include "Win32Control.h"
#include "WideText.h"
#include "platform/errors/Exception.h"

namespace toolkit::win32 {

namespace {

constexpr const wchar_t* kFormClass = L"RovnemerForm";

HICON programIcon(int size) {
    // The icon resource made from the program's XPM drawing; a program
    // without one gets the system's.
    if (const HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_SHARED))
        return static_cast<HICON>(icon);
    return LoadIconW(nullptr, IDI_APPLICATION);
}

ATOM formClass(WNDPROC procedure) {
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = programIcon(GetSystemMetrics(SM_CXICON));
        windowClass.hIconSm = programIcon(GetSystemMetrics(SM_CXSMICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass);
    }();
    if (!atom) throw Exception("cannot register the window class");
    return atom;
}

}  // namespace

Win32Form::Win32Form(PeerEvents& events) : events_(events) {
    const ATOM atom = formClass(&windowProcedure);
    const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, MAKEINTATOM(atom), L"",
                                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) throw Exception("cannot create the window");
    owner_.reset(window);
}

Win32Form::~Win32Form() { setAcceptsFiles(false); }

Win32Form* Win32Form::fromHandle(HWND window) {
    if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&windowProcedure))
        return nullptr;
    return reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Form::controlGone(HWND control) {
    if (lastFocus_ == control) lastFocus_ = nullptr;
}

void Win32Form::setCaption(std::string_view caption) { SetWindowTextW(window_, widen(caption).c_str()); }

void Win32Form::setBounds(const Bounds& bounds) {
    SetWindowPos(window_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::setColor(const Color& color) {
    background_ = ColorBrush(color);
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Form::setFont(const FontDescription& designed) {
    // The height is in pixels at 96 pixels per inch, which is what the
    // system shows a program that does not scale itself. The window's texts
    // are Russian: asking for the Cyrillic character set makes the system
    // pick a face that has those letters on a system of any locale.
    font_.reset(CreateFontW(designed.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, widen(designed.name).c_str()));
    if (!font_) throw Exception("cannot create the font " + designed.name);
    textColor_ = designed.color;
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void Win32Form::setTabOrder(const std::vector<ControlPeer*>& controls) {
    // The keyboard navigation walks the tab stops in the order of the
    // windows, which otherwise is the order they were made in.
    HWND previous = HWND_TOP;
    for (ControlPeer* peer : controls) {
        auto* control = dynamic_cast<Win32Control*>(peer);
        if (!control) continue;
        const HWND window = control->handle();
        SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_TABSTOP);
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
}

void Win32Form::show(ShowCommand how) {
    switch (how) {
    case ShowCommand::Maximized: ShowWindow(window_, SW_SHOWMAXIMIZED); break;
    case ShowCommand::MinimizedWithoutActivation: ShowWindow(window_, SW_SHOWMINNOACTIVE); break;
    case ShowCommand::Normal:
        ShowWindow(window_, SW_SHOWNORMAL);
        SetForegroundWindow(window_);
        break;
    }
    UpdateWindow(window_);
}

void Win32Form::hide() { ShowWindow(window_, SW_HIDE); }

void Win32Form::setAcceptsFiles(bool accepts) {
    DragAcceptFiles(window_, accepts);
    if (accepts && !dropRegistered_) {
        if (!dropTarget_) dropTarget_ = std::make_unique<FormDropTarget>(window_, events_);
        // Without the system's drag and drop (no OLE on the thread), files
        // still come as WM_DROPFILES; only the cursor cannot refuse them.
        dropRegistered_ = SUCCEEDED(RegisterDragDrop(window_, dropTarget_.get()));
    } else if (!accepts && dropRegistered_) {
        RevokeDragDrop(window_);
        dropRegistered_ = false;
    }
}

LRESULT CALLBACK Win32Form::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->handleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing crosses the system's frames; the program's own errors
        // are reported inside its components.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT Win32Form::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE: return activated(wParam);
    case WM_SETFOCUS: return focusEntered();
    case WM_CLOSE: return closeRequested();
    case WM_COMMAND: return commanded(lParam, HIWORD(wParam));
    case WM_CTLCOLORSTATIC: return controlColor(message, wParam, lParam);
    case WM_CTLCOLOREDIT: return controlColor(message, wParam, lParam);
    case WM_CTLCOLORBTN: return controlColor(message, wParam, lParam);
    case WM_ERASEBKGND: return eraseBackground(reinterpret_cast<HDC>(wParam));
    case WM_DROPFILES: return filesDropped(reinterpret_cast<HDROP>(wParam));
    case WM_NCDESTROY: return destroyed();
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT Win32Form::activated(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) return 0;
    if (!HIWORD(wParam)) restoreFocus();  // a minimised window keeps the focus to itself
    events_.peerActivated();
    return 0;
}

// The form itself has the focus only until it hands it on to the control
// that had it last, as it does when it is restored from the taskbar.
LRESULT Win32Form::focusEntered() {
    if (lastFocus_ && IsWindow(lastFocus_)) restoreFocus();
    return 0;
}

LRESULT Win32Form::closeRequested() {
    events_.peerCloseRequested();
    return 0;  // the window stays until its component goes
}

LRESULT Win32Form::commanded(LPARAM lParam, WORD code) {
    // Commands without a control window (IDOK, IDCANCEL from the keyboard
    // navigation) ask for nothing here.
    if (Win32Control* control = Win32Control::fromHandle(reinterpret_cast<HWND>(lParam))) control->notified(code);
    return 0;
}

LRESULT Win32Form::controlColor(UINT message, WPARAM wParam, LPARAM lParam) {
    if (Win32Control* control = Win32Control::fromHandle(reinterpret_cast<HWND>(lParam)))
        if (const HBRUSH brush = control->background(reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT Win32Form::eraseBackground(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, background_.get());
    return 1;
}

LRESULT Win32Form::filesDropped(HDROP drop) {
    POINT point{};
    DragQueryPoint(drop, &point);  // in the client area's coordinates
    events_.peerFilesDropped(controlAt(window_, point), draggedFilesOf(drop));
    DragFinish(drop);
    return 0;
}

LRESULT Win32Form::destroyed() {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    return DefWindowProcW(window_, WM_NCDESTROY, 0, 0);
}

void Win32Form::restoreFocus() {
    FocusScope activation(FocusCause::WindowActivation);
    SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : window_);
}

}  // namespace toolkit::win32
