#pragma once
// The system's Open dialog for one file: the common item dialog, or the
// older open-file dialog where that is not there. Both offer "Все файлы"
// and "Текстовые файлы", and leave the program's current folder alone.

#include <windows.h>

#include <optional>
#include <string>

namespace toolkit::win32 {

// Opens at `folder` where one is given; the path of the file chosen, in
// UTF-8, or none when cancelled.
std::optional<std::string> askForFile(HWND owner, const std::optional<std::string>& folder);
// The older dialog alone.
std::optional<std::string> askForFileWithOlderDialog(HWND owner, const std::optional<std::string>& folder);

}  // namespace toolkit::win32
