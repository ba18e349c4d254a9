/*
 * Turns a line's bytes into UTF-16 for display, and UTF-16 text into UTF-8. displayText() chooses
 * once for the whole line: isValidUtf8() walks it with validSequenceAt(), and only a line that
 * passes is read by decodeUtf8At(), which checks nothing itself. One bad byte sends the entire
 * line through the Windows-1251 table. Both ways swap zero bytes and line feeds for symbols, which
 * toUtf8() does not turn back, so displayed text is no source for the original bytes.
 */
#include "DisplayText.h"

#include <cstdint>

namespace toolkit {

namespace {

// Windows-1251 from 0x80 on; 0x98 has no character and shows as U+FFFD.
// clang-format off
constexpr char16_t kWindows1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

char16_t visible(char16_t unit) {
    // One unit replaces one unit, so lengths stay the same; other control characters, tabs among
    // them, pass unchanged.
    if (unit == 0) return kZeroByteSymbol;
    if (unit == u'\n') return kLineFeedSymbol;
    return unit;
}

// Length of the UTF-8 sequence that begins with `lead`, or 0 when no valid
// sequence begins with it.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms of
    // ASCII, and leads above 0xF4 would pass U+10FFFF; all of these give 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

char16_t windows1251Character(unsigned char byte) noexcept {
    // The table starts at 0x80: byte 0xC0 reads entry 64, U+0410.
    return byte < 0x80 ? visible(byte) : kWindows1251High[byte - 0x80];
}

std::size_t validSequenceAt(std::string_view bytes, std::size_t at) noexcept {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return 1;
    const auto length = static_cast<std::size_t>(sequenceLength(lead));
    // A sequence cut off by the end of the line is invalid; this also keeps the reads below inside
    // `bytes`.
    if (length == 0 || at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return 0;
    // The lead and the continuation bits do not rule out everything: E0 80 80 has the right form
    // but would decode to 0, and ED A0 80 to the surrogate U+D800. The second byte settles these
    // cases.
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // surrogates
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // past U+10FFFF
    return length;
}

char32_t decodeUtf8At(std::string_view bytes, std::size_t& at) noexcept {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int length = sequenceLength(lead);
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC. An invalid lead has length 0 and would leave `at` unmoved,
    // so a caller's loop would not end.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    at += static_cast<std::size_t>(length);
    return code;
}

bool isValidUtf8(std::string_view bytes) noexcept {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = validSequenceAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::u16string displayText(std::string_view bytes) {
    std::u16string text;
    // Enough for either way: no UTF-8 sequence makes more units than it has bytes, and
    // Windows-1251 makes one a byte.
    text.reserve(bytes.size());
    if (isValidUtf8(bytes)) {
        for (std::size_t at = 0; at < bytes.size();) {
            const char32_t code = decodeUtf8At(bytes, at);
            if (code < 0x10000) {
                text += visible(static_cast<char16_t>(code));
            } else {
                // Past U+FFFF a character takes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
                // whose upper bits give D83D and lower ten DE00.
                text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            }
        }
    } else {
        for (const char byte : bytes) text += windows1251Character(static_cast<unsigned char>(byte));
    }
    return text;
}

std::string toUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is already part of `code`; without the skip it would be written again
            // as a lone surrogate.
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // Surrogates have no valid UTF-8 form, so the replacement keeps the result valid.
            code = 0xFFFD;  // a lone surrogate
        }
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            // Each range gets its shortest form, as validSequenceAt() demands: U+0416 becomes D0
            // 96.
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

}  // namespace toolkit
