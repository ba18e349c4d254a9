#pragma once
// The path that a run opens for the text of a path box: the text as it
// stands, but for forms of a path that can only fail as they stand and that
// name the file the user meant. A whole text that is one path between a
// pair of double quotes (as a file manager copies a path), and a file URI
// with an empty or "localhost" host (as a file manager copies a file), give
// the path they hold; a path with line ends or blanks after it (as many
// tools put one on the clipboard) gives the path without them, and so do
// the other two forms with them. On Windows, whose file names hold no
// double quote, no "//" and no line end, and lose their trailing blanks,
// always; elsewhere only when the text as it stands names nothing and the
// path it holds names something. Looks at the disk on POSIX: for the run's
// thread, not the window's.

#include <functional>
#include <string>

#include "platform/toolkit/FileUris.h"

std::string pathToOpen(const std::string& text);

// The rules of a system, for the tests of both.
struct PathRules {
    toolkit::PathStyle style;
    bool alwaysUnwrap;                                   // the wrapped form never names a file
    std::function<bool(const std::string& path)> names;  // whether a file or folder is there
};
std::string pathToOpen(const std::string& text, const PathRules& rules);
