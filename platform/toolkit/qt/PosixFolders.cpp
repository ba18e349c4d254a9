/*
 * Lists a folder's entries and tells whether a path is a folder, following links in both cases.
 */
#include "PosixFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace toolkit::qt {

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

bool isFolderIn(DIR* folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    // Some file systems report no type, and a link's type says nothing of its target; both need
    // the fstatat below.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat status {};
    // Flags of 0 follow the link; a dangling one fails here and counts as no folder.
    return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

FolderEntries readPosixFolder(const std::string& folder) {
    FolderEntries entries;
    const std::unique_ptr<DIR, FolderCloser> opened(::opendir(folder.c_str()));
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (!opened) return entries;
    while (const dirent* entry = ::readdir(opened.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back({name, name, isFolderIn(opened.get(), *entry), name.front() == '.'});
    }
    return entries;
}

bool isPosixFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace toolkit::qt
