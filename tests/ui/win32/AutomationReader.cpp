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
//   automation_reader OUTPUT --follow PROCESS READY STOP
//       listens as readers of the older interface (MSAA) follow the focus
//       and the selection of the windows of the process PROCESS: sets the
//       event named READY once it listens, then writes a line for each
//       event of an object's client area shown, hidden, reordered, focused
//       or selected (event, child, role, name, states: see follow()), with
//       what the object tells of itself then, until the event named STOP
//       is set.
//
// Under Wine (8.0), UI Automation's client functions reach the element's
// properties but neither its patterns nor its events (UiaGetPatternProvider
// is missing and UiaAddEvent is not implemented): a client in another
// program hears the live region by the system's event, as clients of the
// older interface do, and the patterns are read in the window's own
// process (Win32AutomationTest.cpp).

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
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

// ---- Following the focus and the selection, as readers of MSAA do

const char* eventName(DWORD event) {
    switch (event) {
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_OBJECT_REORDER: return "reorder";
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_SELECTION: return "selection";
    case EVENT_OBJECT_SELECTIONADD: return "selectionadd";
    case EVENT_OBJECT_SELECTIONREMOVE: return "selectionremove";
    case EVENT_OBJECT_SELECTIONWITHIN: return "selectionwithin";
    default: return nullptr;
    }
}

// The states that tell a list's rows apart, as letters: Selected,
// Focused, Offscreen, Invisible; "-" for none of them.
std::string statesOf(LONG states) {
    std::string letters;
    if (states & STATE_SYSTEM_SELECTED) letters += 'S';
    if (states & STATE_SYSTEM_FOCUSED) letters += 'F';
    if (states & STATE_SYSTEM_OFFSCREEN) letters += 'O';
    if (states & STATE_SYSTEM_INVISIBLE) letters += 'I';
    return letters.empty() ? "-" : letters;
}

DWORD followed = 0;  // the process whose windows are followed

struct ObjectEvent {
    const char* name;
    HWND window;
    LONG child;
};
// The events heard and not yet read. An event is only noted where it is
// heard: reading the object waits for the other program, and while it
// waits the system may hand out the next event, which would come first.
std::vector<ObjectEvent> heardEvents;

void CALLBACK objectEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const char* name = eventName(event);
    if (object == OBJID_CLIENT && name && process == followed) heardEvents.push_back({name, window, child});
}

// A line for an event: its name, the child's id, and the role, name and
// states that the object tells for the child now. The event is taken by
// value: while the object is read, events heard meanwhile are noted, and
// may move those noted before.
void writeEvent(ObjectEvent heard) {
    IAccessible* accessible = nullptr;
    VARIANT which;
    VariantInit(&which);
    if (FAILED(AccessibleObjectFromEvent(heard.window, static_cast<DWORD>(OBJID_CLIENT),
                                         static_cast<DWORD>(heard.child), &accessible, &which)) ||
        !accessible) {
        std::fprintf(output, "%s\t%ld\tnone\n", heard.name, heard.child);
        std::fflush(output);
        return;
    }
    VARIANT role, states;
    VariantInit(&role);
    VariantInit(&states);
    BSTR text = nullptr;
    accessible->get_accRole(which, &role);
    accessible->get_accState(which, &states);
    accessible->get_accName(which, &text);
    std::fprintf(output, "%s\t%ld\t%ld\t%s\t%s\n", heard.name, heard.child, role.vt == VT_I4 ? role.lVal : -1L,
                 text ? utf8(text, static_cast<int>(SysStringLen(text))).c_str() : "",
                 statesOf(states.vt == VT_I4 ? states.lVal : 0).c_str());
    std::fflush(output);
    SysFreeString(text);
    accessible->Release();
}

int follow(DWORD process, const char* ready, const char* stop) {
    followed = process;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SELECTIONWITHIN, nullptr, &objectEvent,
                                               process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return 3;
    const HANDLE readyEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, ready);
    const HANDLE stopEvent = OpenEventA(SYNCHRONIZE, FALSE, stop);
    if (!readyEvent || !stopEvent) return 4;
    SetEvent(readyEvent);
    CloseHandle(readyEvent);
    for (bool stopping = false; !stopping;) {
        stopping = MsgWaitForMultipleObjects(1, &stopEvent, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        for (std::size_t i = 0; i < heardEvents.size(); ++i) writeEvent(heardEvents[i]);  // which may hear more
        heardEvents.clear();
    }
    CloseHandle(stopEvent);
    UnhookWinEvent(hook);
    return 0;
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
    nodeFromHandle =
        reinterpret_cast<NodeFromHandle>(reinterpret_cast<void*>(GetProcAddress(automation, "UiaNodeFromHandle")));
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
    } else if (argv[2] == "--follow" && argc == 6) {
        status =
            follow(static_cast<DWORD>(std::strtoul(argv[3].c_str(), nullptr, 10)), argv[4].c_str(), argv[5].c_str());
    } else {
        for (int i = 2; i < argc; ++i)
            writeElement(argv[i].c_str(),
                         reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[i].c_str(), nullptr, 16))));
    }
    std::fclose(output);
    CoUninitialize();
    return status;
}
