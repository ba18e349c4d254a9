/*
 * Asks the user for one existing file, first with the COM item dialog and, only if that object
 * cannot be created, with GetOpenFileNameW. In the nested optional, an empty outer value means
 * "use the older dialog", while an empty inner one means "no file chosen" and ends the matter. COM
 * must be initialised on the calling thread, or the older dialog is what appears.
 */
#include "Win32FileDialog.h"

#include <commdlg.h>
#include <shobjidl.h>

#include <memory>
#include <vector>

#include "WideText.h"

namespace toolkit::win32 {

namespace {

constexpr const wchar_t* kAllFiles = L"Все файлы";
constexpr const wchar_t* kTextFiles = L"Текстовые файлы";

template <class Interface>
struct Released {
    void operator()(Interface* object) const { object->Release(); }
};
template <class Interface>
using ComPointer = std::unique_ptr<Interface, Released<Interface>>;

// Nothing when the system has no common item dialog; else what it gave.
std::optional<std::optional<std::string>> askWithItemDialog(HWND owner, const std::optional<std::string>& folder) {
    IFileOpenDialog* created = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&created))))
        return std::nullopt;
    const ComPointer<IFileOpenDialog> dialog(created);
    const COMDLG_FILTERSPEC types[] = {{kAllFiles, L"*.*"}, {kTextFiles, L"*.txt"}};
    dialog->SetFileTypes(2, types);
    // File types count from 1, so this picks kAllFiles.
    dialog->SetFileTypeIndex(1);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
    // A folder that the shell cannot parse is passed over, and the dialog picks its own starting
    // place.
    if (folder) {
        IShellItem* item = nullptr;
        if (SUCCEEDED(SHCreateItemFromParsingName(widen(*folder).c_str(), nullptr, IID_PPV_ARGS(&item)))) {
            dialog->SetFolder(item);
            item->Release();
        }
    }
    // Cancelling gives a failure code, not S_OK. Every failure from here on counts as no file, so
    // a second dialog never follows one already shown.
    if (dialog->Show(owner) != S_OK) return std::optional<std::string>();
    IShellItem* result = nullptr;
    if (FAILED(dialog->GetResult(&result))) return std::optional<std::string>();
    const ComPointer<IShellItem> chosen(result);
    wchar_t* path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::optional<std::string>();
    std::string file = narrow(path);
    CoTaskMemFree(path);
    return std::optional<std::string>(std::move(file));
}

}  // namespace

std::optional<std::string> askForFileWithOlderDialog(HWND owner, const std::optional<std::string>& folder) {
    // Label and pattern pairs, each string ended by a null. The list ends at a double null, whose
    // second half is the terminator of c_str(). The nulls are added as single characters because a
    // literal is read only up to its first null.
    std::wstring filters = std::wstring(kAllFiles) + L'\0' + L"*.*" + L'\0' + kTextFiles + L'\0' + L"*.txt" + L'\0';
    // Zeroed because the dialog reads the buffer too, as the file name to start with.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring start = folder ? widen(*folder) : std::wstring();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder ? start.c_str() : nullptr;
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return narrow(file.data());
}

std::optional<std::string> askForFile(HWND owner, const std::optional<std::string>& folder) {
    if (auto answer = askWithItemDialog(owner, folder)) return *answer;
    return askForFileWithOlderDialog(owner, folder);
}

}  // namespace toolkit::win32
