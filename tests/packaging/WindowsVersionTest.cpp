// The version resource of the built rovnemer.exe, read as Explorer's
// Properties and Task Manager read it: each text, in UTF-16, in the Russian
// block that the translation table names.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/toolkit/win32/WideText.h"
#include "support/ProgramPaths.h"

using toolkit::win32::narrow;

namespace {

// VerQueryValueW hands back a pointer into `block`, so the text is copied out before it is
// returned. A missing or empty text comes back as "(missing)", which makes the comparison in the
// test fail with a readable value.
std::wstring versionText(const std::vector<BYTE>& block, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    // The key joins language and code page as eight hexadecimal digits: 0419 is Russian and 04B0
    // is 1200, the same pair the test checks in the translation table.
    const std::wstring path = L"\\StringFileInfo\\041904B0\\" + name;
    // A length of zero must stop here: the subtraction below is unsigned and would wrap to a huge
    // count.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"(missing)";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // the length counts the zero
}

}  // namespace

TEST(WindowsVersion, TheProgramsTextsReadInRussianAndItsVersionInNumbers) {
    const std::wstring& program = programPaths().program;
    ASSERT_FALSE(program.empty()) << "--program= is missing";
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource in " << narrow(program);
    // What VerQueryValueW finds below points into this buffer, so it must stay alive and keep its
    // size to the end of the test.
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block.data()));

    // The one translation: Russian, in UTF-16.
    struct Translation {
        WORD language, codePage;
    };
    void* translations = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translations, &length));
    // One entry is two 16-bit words, 4 bytes; a second translation would make it 8 and fail here.
    ASSERT_EQ(length, sizeof(Translation));
    EXPECT_EQ(static_cast<const Translation*>(translations)->language, 0x0419);
    EXPECT_EQ(static_cast<const Translation*>(translations)->codePage, 1200);

    const struct {
        const wchar_t* name;
        std::wstring text;
    } expected[] = {
        {L"ProductName", L"Ровнемер"},
        {L"FileDescription", L"Ровнемер: построчная сверка двух текстовых файлов"},
        {L"FileVersion", toolkit::win32::widen(ROVNEMER_VERSION)},
        {L"ProductVersion", toolkit::win32::widen(ROVNEMER_VERSION)},
        {L"LegalCopyright", L"Copyright © 2026 the Ровнемер developers"},
        {L"OriginalFilename", L"rovnemer.exe"},
    };
    for (const auto& text : expected)
        EXPECT_EQ(narrow(versionText(block, text.name)), narrow(text.text)) << narrow(text.name);

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two numbers: 0x00010002 and 0x00030000 give "1.2.3". The fourth number, the
    // low word of the last DWORD, is not compared.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, ROVNEMER_VERSION);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}
