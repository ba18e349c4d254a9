/*
 * Picks between a box's text and the path wrapped in it: the form alone yields a candidate, then
 * the system's rules decide whether it replaces the text.
 */
#include "PathInBox.h"

#include <filesystem>
#include <optional>

namespace {

std::optional<std::string> unwrapped(std::string_view text, toolkit::PathStyle style) {
    if (text.size() > 2 && text.front() == '"' && text.back() == '"') {
        const std::string_view inside = text.substr(1, text.size() - 2);
        // A quote inside means more than one path, as in "a" "b", so nothing is unwrapped.
        if (inside.find('"') == std::string_view::npos) return std::string(inside);
        return std::nullopt;
    }
    return toolkit::localPathOfFileUri(text, style);
}

#ifndef _WIN32
bool namesSomething(const std::string& path) {
    std::error_code unreadable;
    return std::filesystem::exists(path, unreadable);
}
#endif

}  // namespace

std::string pathToOpen(const std::string& text, const PathRules& rules) {
    std::optional<std::string> inside = unwrapped(text, rules.style);
    // alwaysUnwrap comes first, so the Windows rules never call their empty names, which would
    // throw.
    if (inside && (rules.alwaysUnwrap || (!rules.names(text) && rules.names(*inside)))) return *inside;
    return text;
}

std::string pathToOpen(const std::string& text) {
#ifdef _WIN32
    static const PathRules rules{toolkit::PathStyle::Windows, true, nullptr};
#else
    static const PathRules rules{toolkit::PathStyle::Posix, false, namesSomething};
#endif
    return pathToOpen(text, rules);
}
