#include "Win32Form.h"

#include "Automation.h"
#include "InputContext.h"
#include "Win32Control.h"
#include "WideText.h"
#include "platform/errors/Exception.h"

namespace toolkit::win32 {

namespace {

constexpr const wchar_t* kFormClass = L"RovnemerForm";

HICON programIcon(int size) {
    // The program's icon resource; a program without one gets the
    // system's.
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
    const HWND window = CreateWindowExW(
        WS_EX_CONTROLPARENT, MAKEINTATOM(atom), L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) throw Exception("cannot create the window");
    owner_.reset(window);
    dpi_ = dpiOf(window);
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

// The designed outer size holds the frame at 96 pixels per inch: the client
// area is what scales, and the frame around it is the one of the screen.
void Win32Form::setBounds(const Bounds& bounds) {
    const DWORD style = GetWindowLongW(window_, GWL_STYLE);
    const DWORD extendedStyle = GetWindowLongW(window_, GWL_EXSTYLE);
    const RECT designedFrame = frameAround(style, extendedStyle, kDesignDpi);
    const RECT frame = frameAround(style, extendedStyle, dpi_);
    const int clientWidth = bounds.width - designedFrame.left - designedFrame.right;
    const int clientHeight = bounds.height - designedFrame.top - designedFrame.bottom;
    SetWindowPos(window_, nullptr, scaled(bounds.left, dpi_), scaled(bounds.top, dpi_),
                 scaled(clientWidth, dpi_) + frame.left + frame.right,
                 scaled(clientHeight, dpi_) + frame.top + frame.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::setColor(const Color& color) {
    background_ = ColorBrush(color);
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Form::setFont(const FontDescription& designed) {
    designedFont_ = designed;
    textColor_ = designed.color;
    makeFont();
}

void Win32Form::makeFont() {
    // The height is in pixels at 96 pixels per inch, scaled to the screen's
    // and rounded towards zero: the characters take no more room than the
    // controls were designed to give them. The window's texts are Russian:
    // asking for the Cyrillic character set makes the system pick a face
    // that has those letters on a system of any locale.
    const FontDescription& designed = designedFont_;
    const int height = designed.height * static_cast<int>(dpi_) / static_cast<int>(kDesignDpi);
    UniqueFont font(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                widen(designed.name).c_str()));
    if (!font) throw Exception("cannot create the font " + designed.name);
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);  // the controls have let the old one go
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

void Win32Form::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // A disabled control gives up the focus; the form gives it back to the
    // control that had it, which it keeps track of.
    if (!busy && GetActiveWindow() == window_) restoreFocus();
    // The cursor changes at once where it stands over the window, not at
    // the mouse's next move.
    POINT place{};
    GetCursorPos(&place);
    const HWND under = WindowFromPoint(place);
    if (under && GetAncestor(under, GA_ROOT) == window_) {
        const auto hit = static_cast<WORD>(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(place.x, place.y)));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
    }
}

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
    case WM_SETCURSOR: return cursorAsked(wParam, lParam);
    case WM_DROPFILES: return filesDropped(reinterpret_cast<HDROP>(wParam));
    case WM_NCDESTROY: return destroyed();
    case WM_DPICHANGED: return dpiChanged(wParam, lParam);
    case WM_MOVE: return moved();
    case WM_GETOBJECT:
        // A client of UI Automation has come: the controls' elements may be
        // asked for, and their events listened to, from now on.
        if (static_cast<LONG>(lParam) == automation::kRootObjectId) automation::load();
        return DefWindowProcW(window_, message, wParam, lParam);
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

// Controls ask their form first (and disabled ones leave the mouse to it).
LRESULT Win32Form::cursorAsked(WPARAM wParam, LPARAM lParam) {
    if (busy_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
    }
    return DefWindowProcW(window_, WM_SETCURSOR, wParam, lParam);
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

// The window moved to a screen of another scale (or the screen's scale
// changed): the font, every control and the window itself take the new one,
// at the place the system suggests.
LRESULT Win32Form::dpiChanged(WPARAM wParam, LPARAM lParam) {
    dpi_ = HIWORD(wParam);
    makeFont();
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (Win32Control* control = Win32Control::fromHandle(child)) control->rescale();
    events_.peerScaleChanged();
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT Win32Form::moved() {
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (Win32Control* control = Win32Control::fromHandle(child)) control->formMoved();
    return 0;
}

void Win32Form::restoreFocus() {
    FocusScope activation(FocusCause::WindowActivation);
    SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : window_);
}

}  // namespace toolkit::win32
