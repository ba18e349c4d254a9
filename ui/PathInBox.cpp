/*
 * Chooses between a box's text as it stands and the path unwrapped from it. unwrapped() tries
 * quotes, then a file URI, then plain trimming, and the system's PathRules decide whether its
 * result replaces the text.
 */
#include "PathInBox.h"

#include <filesystem>
#include <optional>

namespace {

// What follows a path that was copied with the end of its line.
std::string_view withoutTrailingEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

std::optional<std::string> unwrapped(std::string_view text, toolkit::PathStyle style) {
    const std::string_view path = withoutTrailingEnd(text);
    if (path.size() > 2 && path.front() == '"' && path.back() == '"') {
        const std::string_view inside = path.substr(1, path.size() - 2);
        // A quote inside, as in "a" "b", means the text is not one quoted path, so nothing is
        // unwrapped and it stays whole.
        if (inside.find('"') == std::string_view::npos) return std::string(inside);
        return std::nullopt;
    }
    if (std::optional<std::string> local = toolkit::localPathOfFileUri(path, style)) return local;
    // Blanks alone are no path: an empty one would read the standard input.
    if (path.size() < text.size() && !path.empty()) return std::string(path);
    return std::nullopt;
}

#ifndef _WIN32
bool namesSomething(const std::string& path) {
    std::error_code unreadable;
    // The error_code overload reports a failed look as false instead of throwing.
    return std::filesystem::exists(path, unreadable);
}
#endif

}  // namespace

std::string pathToOpen(const std::string& text, const PathRules& rules) {
    std::optional<std::string> inside = unwrapped(text, rules.style);
    if (inside && (rules.alwaysUnwrap || (!rules.names(text) && rules.names(*inside)))) return *inside;
    return text;
}

std::string pathToOpen(const std::string& text) {
#ifdef _WIN32
    // names can be null here: alwaysUnwrap is true, so the test in pathToOpen stops before calling
    // it.
    static const PathRules rules{toolkit::PathStyle::Windows, true, nullptr};
#else
    static const PathRules rules{toolkit::PathStyle::Posix, false, namesSomething};
#endif
    return pathToOpen(text, rules);
}
