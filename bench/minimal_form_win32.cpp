// A minimal Win32 form with the main window's kinds of controls, the
// system's own, at their places and with their texts: what the Windows
// program's start-up is measured against (bench/run, through display_bench
// under Wine).
//
// With --panes, the main window's three panes alone, of the system's
// drawing (a sunken edge and the same scroll bars at the same places), in
// a message loop that hands out one message at a time and lets the
// system's events in between, as the program's does: each Enter gives
// every pane's bars a new range, as a run's end does, and the panes are
// painted again, each in a message of its own. display_bench runs it as it
// runs the program (bench/run): its longest answer to the display is the
// floor of the program's while a run's result is painted.

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>

#include "minimal_form.h"

namespace {

// Asks for the size first and converts on the second call. The length of -1 makes both calls take
// in the terminating zero, so "C:\" gives 4 units and the resize keeps 3; an empty text gives 1
// and ends up empty.
std::wstring wide(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), size);
    text.resize(static_cast<std::size_t>(size - 1));
    std::wstring lines;  // "\n" becomes "\r\n", as an edit control shows lines
    for (const wchar_t unit : text) {
        if (unit == L'\n') lines += L'\r';
        lines += unit;
    }
    return lines;
}

struct Pane {
    HWND window = nullptr;
    bool horizontal = false;  // the vertical bar every pane has
};
Pane panes[3];
int range = 100;

// Every pane's bars given a new range, their frames and rows to be painted.
void showNewRange() {
    range += 1000;
    for (const Pane& pane : panes) {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        bar.nMax = range;
        bar.nPage = 10;
        SetScrollInfo(pane.window, SB_VERT, &bar, FALSE);
        if (pane.horizontal) SetScrollInfo(pane.window, SB_HORZ, &bar, FALSE);
        RedrawWindow(pane.window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
}

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN && panes[0].window) {
        showNewRange();
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, int colour) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

void addControls(HWND form, HINSTANCE instance) {
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const MinimalControl& control : kMinimalControls) {
        const wchar_t* kind = L"STATIC";
        DWORD controlStyle = WS_CHILD | WS_VISIBLE;
        DWORD extended = 0;
        switch (control.kind) {
        case MinimalKind::Label: break;
        case MinimalKind::Edit:
            kind = L"EDIT";
            controlStyle |= WS_TABSTOP | ES_AUTOHSCROLL;
            extended = WS_EX_CLIENTEDGE;
            break;
        case MinimalKind::Memo:
            kind = L"EDIT";
            controlStyle |= WS_TABSTOP | ES_MULTILINE;
            if (control.bars != MinimalBars::None) controlStyle |= WS_VSCROLL;
            if (control.bars == MinimalBars::Both) controlStyle |= WS_HSCROLL;
            extended = WS_EX_CLIENTEDGE;
            break;
        case MinimalKind::Button:
            kind = L"BUTTON";
            controlStyle |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        case MinimalKind::CheckBox:
            kind = L"BUTTON";
            controlStyle |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        }
        const HWND child =
            CreateWindowExW(extended, kind, wide(control.text).c_str(), controlStyle, control.left, control.top,
                            control.width, control.height, form, nullptr, instance, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void addPanes(HWND form, HINSTANCE instance) {
    registerClass(instance, L"MinimalPane", DefWindowProcW, COLOR_WINDOW);
    Pane* pane = panes;
    for (const MinimalControl& control : kMinimalControls) {
        if (control.kind != MinimalKind::Memo || pane == std::end(panes)) continue;
        pane->horizontal = control.bars == MinimalBars::Both;
        const DWORD bars = WS_VSCROLL | (pane->horizontal ? WS_HSCROLL : 0);
        pane->window =
            CreateWindowExW(WS_EX_CLIENTEDGE, L"MinimalPane", L"", WS_CHILD | WS_VISIBLE | bars, control.left,
                            control.top, control.width, control.height, form, nullptr, instance, nullptr);
        ++pane;
    }
    showNewRange();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    const bool panesAlone = std::strstr(commandLine, "--panes") != nullptr;
    registerClass(instance, L"MinimalForm", formProcedure, COLOR_BTNFACE);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kMinimalWidth, kMinimalHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND form =
        CreateWindowExW(0, L"MinimalForm", wide("Ровнемер").c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (panesAlone) addPanes(form, instance);
    else addControls(form, instance);
    ShowWindow(form, show);
    UpdateWindow(form);
    MSG message;
    if (!panesAlone) {
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return 0;
    }
    SetFocus(form);
    for (;;) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) continue;
        if (message.message == WM_QUIT) return 0;
        DispatchMessageW(&message);
    }
}
