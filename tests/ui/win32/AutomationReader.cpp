// A screen reader's part, played by another program: reads the elements of
// windows through UI Automation's client functions, and listens for the
// live region's change as the system's event hooks tell it to other
// programs, reading the changed element through UI Automation then. What
// it reads goes to a file, a line for each element: the window, its
// control type, its name, its help text and its live setting, with tabs
// between them, in UTF-8.
//
//   automation_reader OUTPUT HWND...
//   automation_reader OUTPUT --listen READY SECONDS UNTIL
//       sets the event named READY once it listens, then writes a line for
//       every live region that changes, until one's name is UNTIL or
//       SECONDS have passed.
//
// Under Wine (8.0), UI Automation's client functions reach the element's
// properties but neither its patterns nor its events (UiaGetPatternProvider
// is missing and UiaAddEvent is not implemented): a client in another
// program hears the live region by the system's event, as clients of the
// older interface do, and the patterns are read in the window's own
// process (Win32AutomationTest.cpp).

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <uiautomationcore.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

DECLARE_HANDLE(HUIANODE);

using NodeFromHandle = HRESULT(WINAPI*)(HWND, HUIANODE*);
using GetPropertyValue = HRESULT(WINAPI*)(HUIANODE, PROPERTYID, VARIANT*);
using NodeRelease = BOOL(WINAPI*)(HUIANODE);

constexpr PROPERTYID kControlType = 30003, kName = 30005, kHelpText = 30013, kLiveSetting = 30135;

NodeFromHandle nodeFromHandle;
GetPropertyValue propertyValue;
NodeRelease nodeRelease;
FILE* output;

std::string utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// A property as text: a string as it is, a number in decimal, else "-".
std::string property(HUIANODE node, PROPERTYID id) {
    VARIANT value;
    VariantInit(&value);
    if (FAILED(propertyValue(node, id, &value))) return "-";
    std::string text = "-";
    if (value.vt == VT_BSTR) text = utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
    if (value.vt == VT_I4) text = std::to_string(value.lVal);
    VariantClear(&value);
    return text;
}

void writeElement(const char* what, HWND window) {
    HUIANODE node = nullptr;
    if (FAILED(nodeFromHandle(window, &node)) || !node) {
        std::fprintf(output, "%s\tnone\n", what);
    } else {
        std::fprintf(output, "%s\t%s\t%s\t%s\t%s\n", what, property(node, kControlType).c_str(),
                     property(node, kName).c_str(), property(node, kHelpText).c_str(),
                     property(node, kLiveSetting).c_str());
        nodeRelease(node);
    }
    std::fflush(output);
}

std::string until;
bool done = false;

void CALLBACK liveRegionChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (object != OBJID_CLIENT || done) return;
    writeElement("live", window);
    HUIANODE node = nullptr;
    if (SUCCEEDED(nodeFromHandle(window, &node)) && node) {
        done = property(node, kName) == until;
        nodeRelease(node);
    }
}

int listen(const char* ready, int seconds) {
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                               &liveRegionChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return 3;
    const HANDLE readyEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    if (!readyEvent) return 4;
    SetEvent(readyEvent);
    CloseHandle(readyEvent);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!done && GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    UnhookWinEvent(hook);
    return done ? 0 : 5;
}

}  // namespace

int main() {
    // The arguments as the system has them: UNTIL may be any text.
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i) argv.push_back(utf8(wide[i], lstrlenW(wide[i])));
    LocalFree(wide);
    if (argc < 3) return 2;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
    nodeFromHandle = reinterpret_cast<NodeFromHandle>(reinterpret_cast<void*>(GetProcAddress(automation, "UiaNodeFromHandle")));
    propertyValue =
        reinterpret_cast<GetPropertyValue>(reinterpret_cast<void*>(GetProcAddress(automation, "UiaGetPropertyValue")));
    nodeRelease = reinterpret_cast<NodeRelease>(reinterpret_cast<void*>(GetProcAddress(automation, "UiaNodeRelease")));
    if (!nodeFromHandle || !propertyValue || !nodeRelease) return 6;
    output = std::fopen(argv[1].c_str(), "wb");
    if (!output) return 7;
    int status = 0;
    if (argv[2] == "--listen" && argc == 6) {
        until = argv[5];
        status = listen(argv[3].c_str(), std::atoi(argv[4].c_str()));
    } else {
        for (int i = 2; i < argc; ++i)
            writeElement(argv[i].c_str(),
                         reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[i].c_str(), nullptr, 16))));
    }
    std::fclose(output);
    CoUninitialize();
    return status;
}
