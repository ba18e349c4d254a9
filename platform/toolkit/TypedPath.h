#pragma once
// What the text of a path box names while it is typed: the folder typed so
// far and the start of a name in it, and the folder that the system's Open
// dialog opens at. Texts are bytes, as the box keeps them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "FileUris.h"

namespace toolkit {

struct TypedPath {
    std::string folder;  // up to and with the last separator, as typed
    std::string name;    // what follows it: the start of an entry's name
    char separator;      // the last separator typed, which a folder chosen in it ends with
};

// Nothing for a text without a separator (POSIX: "/"; Windows: "\" or "/").
std::optional<TypedPath> splitTypedPath(std::string_view text, PathStyle style);

// The folder that the Open dialog opens at for the text: the text itself
// when it names a folder, else the folder it is in when that exists;
// nothing when neither is there.
std::optional<std::string> folderToBrowse(std::string_view text, PathStyle style,
                                          const std::function<bool(const std::string& path)>& isFolder);

}  // namespace toolkit
