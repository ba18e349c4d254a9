// The application manifest of the built rovnemer.exe, read out of its
// resources as the system's loader reads it: each entry the program relies
// on is there, with the value it needs.

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

#include "platform/toolkit/win32/WideText.h"
#include "support/ProgramPaths.h"

namespace {

// The manifest the loader takes: resource 1 of type RT_MANIFEST.
std::string manifestOf(const std::wstring& program) {
    const HMODULE image =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return {};
    std::string text;
    if (const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const HGLOBAL loaded = LoadResource(image, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        if (bytes) text.assign(bytes, SizeofResource(image, found));
    }
    FreeLibrary(image);
    return text;
}

}  // namespace

TEST(WindowsManifest, AsksForTheUsersRightsTheUtf8CodePageTheScreensScaleAndTheVisualStyle) {
    const std::wstring& program = programPaths().program;
    ASSERT_FALSE(program.empty()) << "--program= is missing";
    const std::string manifest = manifestOf(program);
    ASSERT_FALSE(manifest.empty()) << "no manifest in " << toolkit::win32::narrow(program);

    // clang-format off
    const struct {
        const char* entry;
        const char* pattern;  // what the entry must read, blanks between elements aside
    } expected[] = {
        {"the rights of the user who starts it",
         R"(<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">\s*<security>\s*<requestedPrivileges>\s*)"
         R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>\s*</requestedPrivileges>)"},
        {"the UTF-8 code page for the ANSI functions",
         R"(<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>)"},
        {"scaled to each screen's pixels per inch",
         R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)"},
        {"the controls of version 6",
         R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"},
        {"Windows 10 and 11", R"(<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/>)"},
    };
    // clang-format on
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.entry);
        EXPECT_TRUE(std::regex_search(manifest, std::regex(entry.pattern))) << manifest;
    }
}
