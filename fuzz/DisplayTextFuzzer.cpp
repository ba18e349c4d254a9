// How a line's bytes are shown, held against the system's own converter
// (iconv): as UTF-8 when the whole line is valid UTF-8, else byte by byte
// as Windows-1251, with the zero byte and the line feed as visible symbols.
// The pieces that the panes decode with say the same, and valid UTF-8
// comes back unchanged from what is shown.

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/toolkit/text/DisplayText.h"

namespace {

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "the display text and the model disagree: %s\n", what);
    std::abort();
}

// The whole of `bytes` in UTF-16, as iconv converts it from `encoding`;
// nothing when it cannot.
std::optional<std::u16string> converted(const char* encoding, std::string_view bytes) {
    static iconv_t fromUtf8 = iconv_open("UTF-16LE", "UTF-8");
    static iconv_t from1251 = iconv_open("UTF-16LE", "CP1251");
    const iconv_t converter = std::string_view(encoding) == "UTF-8" ? fromUtf8 : from1251;
    if (converter == reinterpret_cast<iconv_t>(-1)) std::abort();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    std::u16string out(bytes.size() + 1, u'\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    auto* to = reinterpret_cast<char*>(out.data());
    std::size_t toLeft = out.size() * sizeof(char16_t);
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0)
        return std::nullopt;
    out.resize(out.size() - toLeft / sizeof(char16_t));
    return out;
}

char16_t visible(char16_t unit) {
    if (unit == 0) return toolkit::kZeroByteSymbol;
    if (unit == u'\n') return toolkit::kLineFeedSymbol;
    return unit;
}

std::u16string shownByTheModel(std::string_view bytes, bool& utf8) {
    std::u16string shown;
    if (const auto text = converted("UTF-8", bytes)) {
        utf8 = true;
        for (const char16_t unit : *text) shown += visible(unit);
        return shown;
    }
    utf8 = false;
    for (const char byte : bytes) {
        const auto one = converted("CP1251", std::string_view(&byte, 1));
        shown += one && one->size() == 1 ? visible((*one)[0]) : u'\uFFFD';  // 0x98 has no character
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool utf8 = false;
    const std::u16string expected = shownByTheModel(bytes, utf8);
    expect(toolkit::isValidUtf8(bytes) == utf8, "whether the bytes are UTF-8");
    expect(toolkit::displayText(bytes) == expected, "the text shown");

    if (utf8) {
        // Sequence by sequence, as the panes decode.
        std::u16string decoded;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = toolkit::validSequenceAt(bytes, at);
            expect(length > 0, "a valid sequence's length");
            const std::size_t before = at;
            const char32_t code = toolkit::decodeUtf8At(bytes, at);
            expect(at - before == length, "a decoded sequence's length");
            if (code < 0x10000) {
                decoded += visible(static_cast<char16_t>(code));
            } else {
                decoded += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                decoded += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            }
        }
        expect(decoded == expected, "the text decoded sequence by sequence");
        if (bytes.find('\0') == std::string_view::npos && bytes.find('\n') == std::string_view::npos)
            expect(toolkit::toUtf8(expected) == bytes, "the text back in UTF-8");
    } else {
        for (std::size_t at = 0; at < bytes.size(); ++at)
            expect(toolkit::windows1251Character(static_cast<unsigned char>(bytes[at])) == expected[at],
                   "a single-byte character");
    }
    return 0;
}
