#pragma once
// File URIs, as file managers hand files over: in a dragged text/uri-list,
// or as text copied from them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

enum class PathStyle { Posix, Windows };

// The local path that a file URI names: "file://" (in any case) with an
// empty host or "localhost", then the path, percent-decoded to its bytes.
// Windows paths come with backslashes, without the slash before a drive
// letter ("file:///C:/a/b" is "C:\a\b", "file:////server/share" is
// "\\server\share"). Nothing for any other text: another host or scheme, a
// query or fragment, a bad escape, or an escaped zero byte.
std::optional<std::string> localPathOfFileUri(std::string_view uri, PathStyle style);

// The URIs of a text/uri-list, one a line, without comment and blank lines.
std::vector<std::string_view> uriListEntries(std::string_view list);

}  // namespace toolkit
