// The Windows installer under a real Windows Installer: a silent install
// puts the program under Program Files with its shortcuts, its uninstall
// entry, and its licence and notices beside it; a second build of the same
// version replaces it, the "Send To" shortcut starts it with two files and
// it compares them, and the uninstall leaves nothing behind. What the
// installer tells the user is Russian.

#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <optional>
#include <set>

#include "platform/toolkit/win32/WideText.h"
#include "support/OtherProcess.h"
#include "support/ProgramPaths.h"
#include "support/TempDir.h"

using toolkit::win32::narrow;
using toolkit::win32::widen;

namespace {

constexpr int kBound = 120;  // seconds that no step may take
const std::wstring kName = L"Ровнемер";
const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring folderOf(int which) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every file and folder under `folder`.
void listFiles(const std::wstring& folder, std::set<std::wstring>& found) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        found.insert(folder + L"\\" + name);
        // Not into links: Wine links some of the user's folders to the home
        // folder of the system below.
        const DWORD folderNotLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((entry.dwFileAttributes & folderNotLink) == FILE_ATTRIBUTE_DIRECTORY)
            listFiles(folder + L"\\" + name, found);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// What is in the folders that an installer puts programs, shortcuts and its
// own records into.
std::set<std::wstring> installedFiles() {
    std::set<std::wstring> found;
    for (const int folder :
         {CSIDL_PROGRAM_FILES, CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS, CSIDL_SENDTO, CSIDL_COMMON_APPDATA})
        listFiles(folderOf(folder), found);
    listFiles(folderOf(CSIDL_WINDOWS) + L"\\Installer", found);
    return found;
}

std::wstring registryText(HKEY key, const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        return {};
    return value;
}

struct UninstallEntry {
    std::wstring productCode;  // the entry's key
    std::wstring version;
    std::wstring icon;
};

// The uninstall entries that name the program.
std::vector<UninstallEntry> uninstallEntries() {
    std::vector<UninstallEntry> entries;
    HKEY all = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &all) != ERROR_SUCCESS) return entries;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        if (RegEnumKeyExW(all, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY entry = nullptr;
        if (RegOpenKeyExW(all, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
        if (registryText(entry, L"DisplayName") == kName)
            entries.push_back({name, registryText(entry, L"DisplayVersion"), registryText(entry, L"DisplayIcon")});
        RegCloseKey(entry);
    }
    RegCloseKey(all);
    return entries;
}

struct Shortcut {
    std::wstring target;
    std::wstring icon;
};

std::optional<Shortcut> shortcutAt(const std::wstring& path) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    std::optional<Shortcut> shortcut;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t target[MAX_PATH] = {};
            wchar_t icon[MAX_PATH] = {};
            int index = 0;
            link->GetPath(target, MAX_PATH, nullptr, 0);
            link->GetIconLocation(icon, MAX_PATH, &index);
            shortcut = Shortcut{target, icon};
        }
        file->Release();
    }
    link->Release();
    return shortcut;
}

// The Start-menu shortcut: in the menu of all users, or of the one who
// installed, as the system puts it.
std::wstring startMenuShortcut() {
    for (const int menu : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS})
        if (const std::wstring path = folderOf(menu) + L"\\" + kName + L".lnk"; exists(path)) return path;
    return {};
}

std::wstring sendToShortcut() { return folderOf(CSIDL_SENDTO) + L"\\" + kName + L".lnk"; }

// Runs the system's installer silently on `package`: the installer's file
// or an installed product's code.
DWORD runInstaller(const wchar_t* action, const std::wstring& package) {
    OtherProcess installer(folderOf(CSIDL_SYSTEM) + L"\\msiexec.exe", {action, package, L"/qn"});
    return installer.waitForExit(kBound).value_or(9999);
}

// Uninstalls at the end of the scope unless the test did.
class Installed {
public:
    explicit Installed(std::wstring package) : package_(std::move(package)) {}
    ~Installed() {
        if (!removed_) runInstaller(L"/x", package_);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    DWORD remove() {
        removed_ = true;
        return runInstaller(L"/x", package_);
    }
    // Another installation has taken its place.
    void replaced() { removed_ = true; }

private:
    std::wstring package_;
    bool removed_ = false;
};

// One value of an installer's table, as the installer's own library reads
// it, in the code page the database names; "(missing)" when there is none.
std::wstring installerText(const std::wstring& package, const wchar_t* query) {
    MSIHANDLE database = 0, view = 0, record = 0;
    std::wstring text = L"(missing)";
    if (MsiOpenDatabaseW(package.c_str(), MSIDBOPEN_READONLY, &database) == ERROR_SUCCESS &&
        MsiDatabaseOpenViewW(database, query, &view) == ERROR_SUCCESS && MsiViewExecute(view, 0) == ERROR_SUCCESS &&
        MsiViewFetch(view, &record) == ERROR_SUCCESS) {
        wchar_t value[512] = {};
        DWORD length = 512;
        if (MsiRecordGetStringW(record, 1, value, &length) == ERROR_SUCCESS) text = value;
    }
    for (const MSIHANDLE handle : {record, view, database})
        if (handle) MsiCloseHandle(handle);
    return text;
}

std::string contentOf(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) content.append(block, got);
    CloseHandle(file);
    return content;
}

bool hasIcon(const std::wstring& location) {
    std::wstring file = location.substr(0, location.rfind(L','));
    return exists(file) && ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0) > 0;
}

}  // namespace

TEST(WindowsInstaller, InstallsTheProgramWithItsShortcutsAndRemovesEverythingAgain) {
    ASSERT_FALSE(programPaths().installer.empty()) << "--installer= is missing";
    // What an earlier run that broke off may have left.
    for (const UninstallEntry& left : uninstallEntries()) runInstaller(L"/x", left.productCode);
    ASSERT_TRUE(uninstallEntries().empty()) << "installed before the test, and not to be removed";
    const std::set<std::wstring> before = installedFiles();

    ASSERT_EQ(runInstaller(L"/i", programPaths().installer), 0u);
    Installed first(programPaths().installer);
    const std::wstring program = folderOf(CSIDL_PROGRAM_FILES) + L"\\Rovnemer\\rovnemer.exe";
    EXPECT_TRUE(exists(program)) << narrow(program);
    const auto firstEntries = uninstallEntries();
    ASSERT_EQ(firstEntries.size(), 1u);

    // Another build of the same version takes the first one's place.
    ASSERT_FALSE(programPaths().rebuiltInstaller.empty()) << "--rebuilt-installer= is missing";
    ASSERT_EQ(runInstaller(L"/i", programPaths().rebuiltInstaller), 0u);
    Installed installed(programPaths().rebuiltInstaller);
    const auto entries = uninstallEntries();
    ASSERT_EQ(entries.size(), 1u) << "one uninstall entry for one version";
    first.replaced();
    EXPECT_NE(entries[0].productCode, firstEntries[0].productCode) << "the second build's";
    EXPECT_TRUE(exists(program)) << narrow(program);
    // Beside it, as Windows text files, its licence and the notices of what
    // is linked into it.
    const std::wstring folder = program.substr(0, program.rfind(L'\\') + 1);
    const std::string license = contentOf(folder + L"LICENSE.txt");
    EXPECT_NE(license.find("Copyright (c) 2026 the Ровнемер developers\r\n"), std::string::npos) << license;
    const std::string notices = contentOf(folder + L"NOTICES.txt");
    for (const char* part : {"JSON for Modern C++", "GCC RUNTIME LIBRARY EXCEPTION", "GNU GENERAL PUBLIC LICENSE",
                             "The MinGW-w64 runtime", "Lucent Technologies", "winpthreads"})
        EXPECT_NE(notices.find(part), std::string::npos) << part;
    EXPECT_EQ(notices.find("\n"), notices.find("\r\n") + 1) << "lines end in CR LF";
    EXPECT_EQ(narrow(entries[0].version), ROVNEMER_VERSION);
    EXPECT_EQ(entries[0].icon, program + L",0");
    const std::wstring startMenu = startMenuShortcut();
    ASSERT_FALSE(startMenu.empty()) << "no Start-menu shortcut";
    for (const std::wstring& path : {startMenu, sendToShortcut()}) {
        SCOPED_TRACE(narrow(path));
        const std::optional<Shortcut> shortcut = shortcutAt(path);
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(_wcsicmp(shortcut->target.c_str(), program.c_str()), 0) << narrow(shortcut->target);
        EXPECT_TRUE(hasIcon(shortcut->icon)) << narrow(shortcut->icon);
    }

    {
        // Explorer's "Send to" starts the shortcut's target with the
        // selected files as its arguments.
        TempDir folder;
        const std::string first = folder.write("первый.txt", "a\r\nb\r\n");
        const std::string second = folder.write("второй.txt", "a\r\nc\r\n");
        OtherProcess sent(shortcutAt(sendToShortcut()).value_or(Shortcut{}).target, {widen(first), widen(second)});
        const HWND window = sent.waitForWindow(L"RovnemerForm", kBound);
        ASSERT_TRUE(window);
        EXPECT_TRUE(waitForChildText(window, L"ВСЁ!!!", kBound)) << "compared at once";
        const std::vector<std::wstring> texts = childTexts(window);
        EXPECT_NE(std::find(texts.begin(), texts.end(), widen(second)), texts.end());
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(sent.waitForExit(kBound), 0u);
    }

    ASSERT_EQ(installed.remove(), 0u);
    EXPECT_FALSE(exists(program));
    EXPECT_FALSE(exists(startMenu));
    EXPECT_FALSE(exists(sendToShortcut()));
    EXPECT_TRUE(uninstallEntries().empty());
    std::string left;
    for (const std::wstring& path : installedFiles())
        if (!before.count(path)) left.append("\n").append(narrow(path));
    EXPECT_EQ(left, "") << "left behind";
}

TEST(WindowsInstaller, NamesAndMessagesAreRussian) {
    ASSERT_FALSE(programPaths().installer.empty()) << "--installer= is missing";
    const std::wstring& package = programPaths().installer;
    EXPECT_EQ(narrow(installerText(package, L"SELECT `Value` FROM `Property` WHERE `Property` = 'ProductName'")),
              "Ровнемер");
    EXPECT_EQ(narrow(installerText(package, L"SELECT `Name` FROM `Shortcut` WHERE `Shortcut` = 'StartMenu'")),
              "Rovnemer|Ровнемер");
    // What it says when a newer version is there.
    EXPECT_EQ(narrow(installerText(package, L"SELECT `Description` FROM `LaunchCondition`")),
              "Уже установлена более новая версия программы «Ровнемер». Удалите её, чтобы установить эту.");
}
