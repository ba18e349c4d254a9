/*
 * Looks up the functions of uiautomationcore.dll at run time and keeps them in one shared table.
 * load() fills the table at its first call; the other functions only read the outcome. Until a
 * load has succeeded, loaded() gives null, clientsListening() false, raise() does nothing and the
 * reserved values come out empty.
 */
#include "Automation.h"

namespace toolkit::win32::automation {

namespace {

Functions functions;
bool tried = false;
// True only when the four functions that load() requires were all found; the other three may still
// be null then, so test them before calling.
bool found = false;

template <class Function>
void take(HMODULE library, const char* name, Function& function) {
    // A name the DLL lacks gives null. The signature is taken from the field's type, and nothing
    // checks it against the DLL.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

const Functions* load() {
    if (!tried) {
        // Set before the attempt, so that a failed load is not repeated at later calls.
        tried = true;
        // From the system's folder only, and kept for the process's life.
        if (const HMODULE library = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            take(library, "UiaReturnRawElementProvider", functions.returnRawElementProvider);
            take(library, "UiaHostProviderFromHwnd", functions.hostProviderFromHwnd);
            take(library, "UiaRaiseAutomationEvent", functions.raiseAutomationEvent);
            take(library, "UiaClientsAreListening", functions.clientsAreListening);
            take(library, "UiaGetReservedNotSupportedValue", functions.getReservedNotSupportedValue);
            take(library, "UiaGetReservedMixedAttributeValue", functions.getReservedMixedAttributeValue);
            take(library, "UiaDisconnectProvider", functions.disconnectProvider);
            found = functions.returnRawElementProvider && functions.hostProviderFromHwnd &&
                    functions.raiseAutomationEvent && functions.clientsAreListening;
        }
    }
    return loaded();
}

const Functions* loaded() { return found ? &functions : nullptr; }

bool clientsListening() { return found && functions.clientsAreListening(); }

void raise(IRawElementProviderSimple* element, EVENTID event) {
    if (element && clientsListening()) functions.raiseAutomationEvent(element, event);
}

namespace {

HRESULT reserved(VARIANT* value, HRESULT(WINAPI* give)(IUnknown**)) {
    if (!value) return E_POINTER;
    VariantInit(value);
    IUnknown* reserved = nullptr;
    if (found && give && SUCCEEDED(give(&reserved)) && reserved) {
        value->vt = VT_UNKNOWN;
        // The reference from `give` passes to the VARIANT, and VariantClear releases it.
        value->punkVal = reserved;
    }
    // Without a reserved value this is still S_OK, with the VT_EMPTY that VariantInit set.
    return S_OK;
}

}  // namespace

HRESULT notSupported(VARIANT* value) { return reserved(value, functions.getReservedNotSupportedValue); }

HRESULT mixed(VARIANT* value) { return reserved(value, functions.getReservedMixedAttributeValue); }

}  // namespace toolkit::win32::automation
