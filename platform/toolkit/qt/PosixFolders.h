#pragma once
// The file system as path boxes on Linux see it: names are bytes, told
// apart by case, and those that begin with a dot are hidden.

#include <string>

#include "platform/toolkit/FolderReader.h"

namespace toolkit::qt {

// The entries of a folder (FolderLister); a link to a folder counts as one.
FolderEntries readPosixFolder(const std::string& folder);

bool isPosixFolder(const std::string& path);

}  // namespace toolkit::qt
