#include "EditedBytes.h"

#include <vector>

#include "platform/toolkit/text/DisplayText.h"

namespace toolkit {

namespace {

// Where each character of a UTF-8 text begins, and its end last.
std::vector<std::size_t> characterStarts(std::string_view utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < utf8.size();) {
        starts.push_back(at);
        const std::size_t length = validSequenceAt(utf8, at);
        at += length ? length : 1;
    }
    starts.push_back(utf8.size());
    return starts;
}

// Where the bytes of each character that the text shows for them begin, and
// their end last: a character for each sequence of valid UTF-8, else one
// for each byte.
std::vector<std::size_t> shownCharacterStarts(std::string_view bytes) {
    if (isValidUtf8(bytes)) return characterStarts(bytes);
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at <= bytes.size(); ++at) starts.push_back(at);
    return starts;
}

std::string_view character(std::string_view text, const std::vector<std::size_t>& starts, std::size_t i) {
    return text.substr(starts[i], starts[i + 1] - starts[i]);
}

}  // namespace

std::string editedBytes(std::string_view setBytes, std::string_view shownAs, std::string_view shown) {
    if (shown == shownAs) return std::string(setBytes);
    const std::vector<std::size_t> bytes = shownCharacterStarts(setBytes);
    const std::vector<std::size_t> before = characterStarts(shownAs);
    const std::vector<std::size_t> now = characterStarts(shown);
    if (bytes.size() != before.size()) return std::string(shown);
    const std::size_t oldCount = before.size() - 1;
    const std::size_t newCount = now.size() - 1;
    std::size_t front = 0;
    while (front < oldCount && front < newCount && character(shownAs, before, front) == character(shown, now, front))
        ++front;
    std::size_t back = 0;
    while (back < oldCount - front && back < newCount - front &&
           character(shownAs, before, oldCount - 1 - back) == character(shown, now, newCount - 1 - back))
        ++back;
    std::string edited(setBytes.substr(0, bytes[front]));
    edited += shown.substr(now[front], now[newCount - back] - now[front]);
    edited += setBytes.substr(bytes[oldCount - back]);
    return edited;
}

}  // namespace toolkit
