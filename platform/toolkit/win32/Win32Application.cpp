#include "Win32Application.h"

#include <windows.h>

#include "MessageLoop.h"
#include "Win32Form.h"
#include "WideText.h"

namespace toolkit::win32 {

void Win32Application::setTitle(std::string_view) {
    // The taskbar entry is the main window's and shows its caption; the
    // error boxes take their caption from the application object.
}

void Win32Application::setIcon(const std::vector<std::string_view>&) {
    // The program carries the same images in its MAINICON resource;
    // windows take their icon from there.
}

ShowCommand Win32Application::startupShowCommand() const {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return ShowCommand::Normal;
    switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED: return ShowCommand::Maximized;  // SW_MAXIMIZE is the same command
    case SW_SHOWMINNOACTIVE: return ShowCommand::MinimizedWithoutActivation;
    default: return ShowCommand::Normal;
    }
}

void Win32Application::runEventLoop() { runMessageLoop(); }

void Win32Application::quit() { PostQuitMessage(0); }

void Win32Application::releaseMouseCapture() { ReleaseCapture(); }

void Win32Application::showErrorBox(std::string_view text, std::string_view caption, FormPeer* owner) {
    auto* form = dynamic_cast<Win32Form*>(owner);
    const HWND ownerWindow = form ? form->handle() : nullptr;
    const HWND active = GetActiveWindow();
    // An owned box disables its owner; one without an owner disables every
    // window of the thread.
    const UINT modality = ownerWindow ? MB_APPLMODAL : MB_TASKMODAL;
    MessageBoxW(ownerWindow, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONERROR | modality);
    // The window that was active takes the activation back, and with it
    // hands the focus back to the control that had it.
    if (active && IsWindow(active) && GetActiveWindow() != active) SetActiveWindow(active);
}

}  // namespace toolkit::win32
