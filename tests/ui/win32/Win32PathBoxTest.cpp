// What only the Windows program's path boxes do: the context menu is the
// system's menu of an edit control with "Обзор..." first, whose commands
// work, and the older open-file dialog serves where the common item dialog
// is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "Win32TestSupport.h"
#include "platform/toolkit/win32/WideText.h"
#include "platform/toolkit/win32/Win32FileDialog.h"
#include "support/TempDir.h"
#include "ui/Shell.h"
#include "ui/WindowDriver.h"
#include "ui/WindowTexts.h"

namespace {

// The system's menu of an edit control, as its window library keeps it:
// the texts of the items whose commands another window can send.
std::vector<std::string> systemEditMenu(std::vector<UINT>& commands) {
    const HMODULE library = GetModuleHandleW(L"user32.dll");
    HMENU loaded = LoadMenuW(library, MAKEINTRESOURCEW(1));
    if (!loaded) loaded = LoadMenuW(library, L"EDITMENU");
    std::vector<std::string> items;
    if (!loaded) return items;
    const HMENU menu = GetSubMenu(loaded, 0);
    const UINT sendable[] = {WM_UNDO, EM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, EM_SETSEL};
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (std::find(std::begin(sendable), std::end(sendable), id) == std::end(sendable)) continue;
        wchar_t label[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), label, 128, MF_BYPOSITION);
        items.push_back(toolkit::win32::narrow(label));
        commands.push_back(id);
    }
    DestroyMenu(loaded);
    return items;
}

// Answers the next Open dialog of the thread with `name`, or with Escape.
std::optional<std::string> dialogAnswer;
std::vector<std::string> dialogFilters;
void CALLBACK answerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto dialog = shownFileDialog();
    if (!dialog || GetForegroundWindow() != dialog->window) return;
    KillTimer(nullptr, timer);
    dialogFilters = dialog->filters;
    if (!dialogAnswer) {
        sendKey(VK_ESCAPE);
        return;
    }
    SetFocus(dialog->nameBox);
    sendCharacters(toolkit::win32::widen(*dialogAnswer));
    sendKey(VK_RETURN);
}

}  // namespace

TEST(Win32PathBox, TheContextMenuIsTheSystemsEditMenuWithTheOpenDialogFirstAndItsCommandsWork) {
    std::vector<UINT> commands;
    std::vector<std::string> expected = systemEditMenu(commands);
    ASSERT_FALSE(expected.empty()) << "the system keeps a menu for edit controls";
    expected.insert(expected.begin(), "Обзор...");
    const auto paste = std::find(commands.begin(), commands.end(), static_cast<UINT>(WM_PASTE));
    ASSERT_NE(paste, commands.end());

    auto window = startWindow();
    setClipboardText(L"C:\\вставлено");
    window->press(Key::A, Ctrl);
    EXPECT_EQ(window->pickFromContextMenu("Edit1", static_cast<std::size_t>(paste - commands.begin()) + 1), expected);
    EXPECT_EQ(window->text("Edit1"), "C:\\вставлено") << "Paste, picked from the menu";
    EXPECT_EQ(window->text("Edit2"), "C:\\вставлено") << "an edit of the user's, mirrored";
    EXPECT_TRUE(window->lines("Memo3").empty());
    EXPECT_TRUE(window->takeFileDialogs().empty());
}

TEST(Win32PathBox, TheOlderOpenDialogServesToo) {
    TempDir folder;
    folder.write("alpha.txt", "");
    const std::filesystem::path before = std::filesystem::current_path();
    StartedWindow started;
    const HWND owner = windowOf(started.form);
    dialogAnswer = "alpha.txt";
    SetTimer(nullptr, 0, 20, &answerDialog);
    EXPECT_EQ(toolkit::win32::askForFileWithOlderDialog(owner, folder.path("")), folder.path("alpha.txt"));
    ASSERT_EQ(dialogFilters.size(), 2u);
    EXPECT_EQ(dialogFilters[0].rfind("Все файлы", 0), 0u) << dialogFilters[0];
    EXPECT_EQ(dialogFilters[1].rfind("Текстовые файлы", 0), 0u) << dialogFilters[1];
    EXPECT_EQ(std::filesystem::current_path(), before) << "the program's own folder stays";

    dialogAnswer.reset();
    SetTimer(nullptr, 0, 20, &answerDialog);
    EXPECT_EQ(toolkit::win32::askForFileWithOlderDialog(owner, folder.path("")), std::nullopt) << "cancelled";
}
