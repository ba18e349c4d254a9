// The Windows program started as Explorer and the command prompt start it:
// what its boxes tell for the command line, the comparison it shows for two
// paths, Cyrillic ones among them, and the system's libraries it loads,
// never those planted beside it.

#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "platform/toolkit/win32/WideText.h"
#include "support/OtherProcess.h"
#include "support/ProgramPaths.h"
#include "support/TempDir.h"

using toolkit::win32::narrow;
using toolkit::win32::widen;

namespace {

// Runs the built program as a separate process and judges it from outside, by its windows, their
// texts and its exit code. Each run waits for a window of a known class, reads it, posts the
// message that closes it and then waits for the exit. One bound serves for all these waits.
constexpr int kBound = 60;  // seconds that nothing here may take

// Whether `texts` holds one that has `part` in it.
bool anyHas(const std::vector<std::wstring>& texts, const std::string& part) {
    for (const std::wstring& text : texts)
        if (narrow(text).find(part) != std::string::npos) return true;
    return false;
}

int clientLeftOf(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // Maps both corners in one call, as two points, from the screen to the parent's client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place.left;
}

}  // namespace

TEST(Win32Program, CommandLineThatAsksOrIsWrongIsAnsweredInABoxAndTheProgramEnds) {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        DWORD exitCode;
        const char* told;  // a part of the box's text
    };
    const Case cases[] = {
        {"--help", {L"--help"}, 0, "rovnemer [ПЕРВЫЙ_ФАЙЛ [ВТОРОЙ_ФАЙЛ]]"},
        {"/?", {L"/?"}, 0, "/?, -h, --help"},
        {"--version", {L"--version"}, 0, "Ровнемер " ROVNEMER_VERSION},
        {"an unknown option", {L"/tmp/a.txt", L"--bogus"}, 2, "rovnemer: неизвестный параметр «--bogus»"},
        {"three paths", {L"a", L"b", L"--", L"-c"}, 2, "больше двух путей (3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherProcess program(programPaths().program, c.arguments);
        // This is the system's window class for dialogs, message boxes among them.
        const HWND box = program.waitForWindow(L"#32770", kBound);
        ASSERT_TRUE(box) << "no box";
        EXPECT_EQ(narrow(textOf(box)), "Ровнемер");
        EXPECT_TRUE(anyHas(childTexts(box), c.told));
        // Answers the box as its OK button would. Posting does not wait for the other process to
        // handle it.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(program.waitForExit(kBound), c.exitCode);
    }
}

TEST(Win32Program, StartedWithPathsItTakesThemFromTheWideCommandLine) {
    TempDir folder;
    const std::string first = folder.write("Сверка ё №1.txt", "a\r\nb\r\nc\r\n");
    const std::string second = folder.write("второй файл.txt", "a\r\nB\r\nc\r\n");

    OtherProcess one(programPaths().program, {widen(first)});
    const HWND window = one.waitForWindow(L"RovnemerForm", kBound);
    ASSERT_TRUE(window);
    // Waits for the text before asking for the focus, since the window can be found before its
    // boxes are filled.
    ASSERT_TRUE(waitForChildText(window, widen(first), kBound)) << "the path is in the first box, and mirrored";
    const HWND focus = focusOf(window);
    EXPECT_EQ(textOf(focus), widen(first));
    // Both boxes hold the same path here, so only the place tells which one has the focus.
    EXPECT_EQ(clientLeftOf(focus), 328) << "the second box is next";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(one.waitForExit(kBound), 0u);

    OtherProcess two(programPaths().program, {widen(first), widen(second)});
    const HWND compared = two.waitForWindow(L"RovnemerForm", kBound);
    ASSERT_TRUE(compared);
    // No key is sent, so this result can come only from starting with two paths. The texts are
    // collected after it has appeared.
    EXPECT_TRUE(waitForChildText(compared, L"ВСЁ!!!", kBound)) << "compared at once";
    const std::vector<std::wstring> texts = childTexts(compared);
    EXPECT_TRUE(anyHas(texts, first));
    EXPECT_TRUE(anyHas(texts, second));
    // Looks for a text that is exactly "3"; a search for a part would also accept a 3 inside a
    // path.
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), L"3") != texts.end()) << "three lines read";
    PostMessageW(compared, WM_CLOSE, 0, 0);
    EXPECT_EQ(two.waitForExit(kBound), 0u);
}

namespace {

// The folder of the tests' own program, where the build puts what they plant.
std::filesystem::path testsFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

}  // namespace

TEST(Win32Program, LibrariesPlantedBesideItUnderTheSystemsNamesAreNeverLoaded) {
    TempDir folder;
    // The program in a folder of its own, as in a folder of downloads, with
    // a library beside it under the name of each of the system's libraries
    // that it loads itself and that are no known DLLs. (Those that the
    // system's own libraries load as they start, before the program runs,
    // are the system's business: Wine's, here, load some of theirs so.)
    const std::filesystem::path program = folder.root() / "rovnemer.exe";
    std::filesystem::copy_file(std::filesystem::path(programPaths().program), program);
    for (const char* name : {"oleacc", "comctl32", "uiautomationcore"})
        std::filesystem::copy_file(testsFolder() / "planted_library.dll", folder.root() / (std::string(name) + ".dll"));
    const std::string file = folder.write("a.txt", "a\r\n");

    OtherProcess run(program.wstring(), {widen(file), widen(file)});
    const HWND window = run.waitForWindow(L"RovnemerForm", kBound);
    ASSERT_TRUE(window) << "the program started";
    EXPECT_TRUE(waitForChildText(window, L"ВСЁ!!!", kBound)) << "and compared";
    // A screen reader asks a control about itself: the program answers
    // through the system's accessibility library, which it loads now.
    const HWND control = FindWindowExW(window, nullptr, nullptr, nullptr);
    ASSERT_TRUE(control);
    IAccessible* accessible = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    if (accessible) accessible->Release();
    // Every module of those names comes from elsewhere: the system's folders.
    const std::vector<std::wstring> modules = run.modules();
    EXPECT_GT(modules.size(), 1u);
    for (const std::wstring& module : modules) {
        std::wstring name = std::filesystem::path(module).stem().wstring();
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        if (name != L"oleacc" && name != L"comctl32" && name != L"uiautomationcore") continue;
        std::error_code unknown;
        EXPECT_FALSE(std::filesystem::equivalent(std::filesystem::path(module).parent_path(), folder.root(), unknown))
            << narrow(module) << " was loaded from the program's folder";
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.waitForExit(kBound), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.root() / "planted-was-loaded")) << "a planted library was loaded";
}
