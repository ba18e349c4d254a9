/*
 * Splits a path box's text at its last separator and picks the folder to browse, asking the
 * caller's isFolder what exists.
 */
#include "TypedPath.h"

namespace toolkit {

std::optional<TypedPath> splitTypedPath(std::string_view text, PathStyle style) {
    const std::size_t last = text.find_last_of(style == PathStyle::Windows ? "\\/" : "/");
    if (last == std::string_view::npos) return std::nullopt;
    // "/usr/lo" gives "/usr/" and "lo"; "/usr/" gives "/usr/" and an empty name.
    return TypedPath{std::string(text.substr(0, last + 1)), std::string(text.substr(last + 1)), text[last]};
}

std::optional<std::string> folderToBrowse(std::string_view text, PathStyle style,
                                          const std::function<bool(const std::string& path)>& isFolder) {
    if (!text.empty() && isFolder(std::string(text))) return std::string(text);
    const std::optional<TypedPath> typed = splitTypedPath(text, style);
    if (typed && isFolder(typed->folder)) return typed->folder;
    return std::nullopt;
}

}  // namespace toolkit
