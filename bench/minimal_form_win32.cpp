// A minimal Win32 form with the main window's kinds of controls, the
// system's own, at their places and with their texts: what the Windows
// program's start-up is measured against (bench/run, through display_bench
// under Wine).

#include <windows.h>

#include <string>

#include "minimal_form.h"

namespace {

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

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = formProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"MinimalForm";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kMinimalWidth, kMinimalHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND form =
        CreateWindowExW(0, L"MinimalForm", wide("Ровнемер").c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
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
    ShowWindow(form, show);
    UpdateWindow(form);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
