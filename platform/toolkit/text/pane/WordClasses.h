#pragma once
// What Ctrl+Left and Ctrl+Right step over, and what a double click selects:
// runs of word characters (letters, digits, '_'), runs of other visible
// characters, and blanks.

namespace toolkit::pane {

enum class CharClass { Blank, Word, Other };

constexpr CharClass classOf(char32_t code) {
    if (code == U' ' || code == U'\t') return CharClass::Blank;
    if (code < 0x80) {
        const bool word = (code >= U'0' && code <= U'9') || (code >= U'A' && code <= U'Z') ||
                          (code >= U'a' && code <= U'z') || code == U'_';
        return word ? CharClass::Word : CharClass::Other;
    }
    // Punctuation and symbols of Latin-1, the general punctuation, symbol,
    // arrow, mathematical and box-drawing blocks, and CJK punctuation; the
    // letters of every script around them count as word characters.
    if (code < 0xC0 || code == 0xD7 || code == 0xF7) return CharClass::Other;
    if (code >= 0x2000 && code < 0x2C00) return CharClass::Other;
    if (code >= 0x2E00 && code < 0x2E80) return CharClass::Other;
    if (code >= 0x3000 && code < 0x3040) return CharClass::Other;
    if (code >= 0xFF00 && code < 0xFF10) return CharClass::Other;
    if (code >= 0xFFF0 && code <= 0xFFFF) return CharClass::Other;
    return CharClass::Word;
}

}  // namespace toolkit::pane
