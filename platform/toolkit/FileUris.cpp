/*
 * Turns file URIs into local paths and splits a URI list into its entries. The scheme, query,
 * fragment and host are checked on the raw text, and only the path part is then decoded, so an
 * escaped character cannot change how the URI is divided. Text that does not fit gives no path;
 * list entries come out unchecked.
 */
#include "FileUris.h"

#include <algorithm>
#include <cctype>

namespace toolkit {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The casts matter: tolower is defined for unsigned char values and EOF only, and a char above
    // 0x7F may be negative.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must be there: for "%4" at i = 0, i + 2 equals the size of 2, so the text is
        // refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        // A zero byte would end the path early on its way to the system.
        if (byte == '\0') return std::nullopt;
        bytes += byte;
        i += 2;
    }
    return bytes;
}

bool startsWithDriveLetter(std::string_view path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::optional<std::string> localPathOfFileUri(std::string_view uri, PathStyle style) {
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size() || !equalsIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
    const std::string_view rest = uri.substr(kScheme.size());
    // Looks at the undecoded text, so "%23" passes here and becomes a "#" in the path.
    if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    const std::size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !equalsIgnoringCase(host, "localhost")) return std::nullopt;

    std::optional<std::string> path = percentDecoded(rest.substr(pathStart));
    if (!path || style == PathStyle::Posix) return path;
    // The path starts with the slash found above, so substr(1) is valid even for "/" alone.
    if (startsWithDriveLetter(std::string_view(*path).substr(1))) path->erase(0, 1);
    std::replace(path->begin(), path->end(), '/', '\\');
    return path;
}

std::vector<std::string_view> uriListEntries(std::string_view list) {
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find('\n'), list.size());
        std::string_view line = list.substr(0, end);
        // Without a line feed, `end` is the size, and the min keeps the removal within the list.
        // The entries are views into the caller's text, which must outlive them.
        list.remove_prefix(std::min(end + 1, list.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') entries.push_back(line);
    }
    return entries;
}

}  // namespace toolkit
