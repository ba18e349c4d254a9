#pragma once
// The pane core without a display: a font of fixed advances, a clipboard in
// memory, and a paint sink that records what would be drawn.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/toolkit/text/pane/Editor.h"

namespace panetest {

using namespace toolkit::pane;

// Every character 8 pixels wide, CJK ones 16; rows of 16 pixels.
class FixedMetrics final : public FontMetrics {
public:
    double wide = 16;                   // the advance of U+3000 and up
    double narrow = 8;                  // of everything else
    std::map<char32_t, double> widths;  // advances of their own
    std::set<char32_t> asked;           // every character whose advance was asked for
    double advance(char32_t code) override {
        asked.insert(code);
        if (const auto found = widths.find(code); found != widths.end()) return found->second;
        return code >= 0x3000 ? wide : narrow;
    }
    double averageWidth() override { return narrow; }
    int rowHeight() override { return 16; }
    int ascent() override { return 12; }
};

class MemoryClipboard final : public EditorHost {
public:
    std::u16string text;
    std::u16string clipboardText() override { return text; }
    bool clipboardHasText() override { return !text.empty(); }
    void setClipboardText(std::u16string_view copied) override { text = copied; }
    void partnerMoved() override { ++partnerMoves; }
    int partnerMoves = 0;  // how often the pane followed its partner of itself
};

struct PaintedRun {
    Fixed x;
    int baseline;
    std::u16string text;
    Role role;
};

class RecordingSink final : public PaintSink {
public:
    std::vector<PaintedRun> runs;
    std::vector<Rect> marks;
    std::vector<Rect> selections;
    std::optional<Rect> caret;
    std::string order;  // m, s and t for each mark, selection and run painted, in turn
    void fillMark(Rect area) override {
        marks.push_back(area);
        order += 'm';
    }
    void fillSelection(Rect area) override {
        selections.push_back(area);
        order += 's';
    }
    void drawText(Fixed x, int baseline, std::u16string_view text, const std::vector<Fixed>& advances,
                  Role role) override;
    void drawCaret(Rect area) override { caret = area; }
};

// A pane of 300 by 200 pixels: 12 rows; in word wrap, rows of 37 characters.
struct Pane {
    explicit Pane(bool wrap = false, int width = 300, int height = 200);

    std::vector<std::string> lines() const;
    void setLines(const std::vector<std::string>& lines) { editor.setLines(lines); }
    void press(Key key, Modifiers modifiers = {}) { editor.keyPressed(key, modifiers); }
    std::vector<std::u16string> rows();
    // What a paint of the whole viewport draws, as the text of each row.
    std::vector<std::u16string> paintedRows(RecordingSink* sink = nullptr);

    FixedMetrics metrics;
    MemoryClipboard clipboard;
    Editor editor{clipboard};
};

inline constexpr Modifiers kShift{true, false, false};
inline constexpr Modifiers kCtrl{false, true, false};
inline constexpr Modifiers kCtrlShift{true, true, false};

std::string repeat(char c, std::size_t count);
// The pieces end to end.
std::string concat(std::initializer_list<std::string_view> pieces);

}  // namespace panetest
