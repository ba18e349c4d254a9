#pragma once
// The file system as path boxes on Windows see it: names in UTF-8, case not
// told apart, and entries marked hidden or system are hidden.

#include <string>
#include <string_view>

#include "platform/toolkit/FolderReader.h"

namespace toolkit::win32 {

// The entries of a folder (FolderLister).
FolderEntries readWindowsFolder(const std::string& folder);
// What a name is matched with: its lower-case form, as the system folds it.
std::string windowsNameKey(std::string_view name);
bool isWindowsFolder(const std::string& path);

}  // namespace toolkit::win32
