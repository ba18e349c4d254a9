/*
 * Lists a folder with a lower-case key beside each name; windowsNameKey makes the same key from a
 * name, so the two can be compared whatever their case.
 */
#include "Win32Folders.h"

#include <windows.h>

#include "WideText.h"

namespace toolkit::win32 {

namespace {

std::wstring lowerCase(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

FolderEntries readWindowsFolder(const std::string& folder) {
    FolderEntries entries;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((widen(folder) + L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = found.cFileName;
        // In a do-while, continue still runs the condition, so the search moves on.
        if (name == L"." || name == L"..") continue;
        const DWORD attributes = found.dwFileAttributes;
        entries.push_back({narrow(name), narrow(lowerCase(name)), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

std::string windowsNameKey(std::string_view name) { return narrow(lowerCase(widen(name))); }

bool isWindowsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace toolkit::win32
