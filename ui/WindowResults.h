#pragma once
// The five result places of a comparison run, over the window's controls.
// Lines appended to a pane are gathered and handed over in batches, and the
// rest when the run ends, normally or by an error, so that the panes show
// exactly what the run put into them.

#include "comparison/ResultPlaces.h"
#include "platform/toolkit/LineStore.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/TMemo.h"

class MemoLines final : public comparison::LinePane {
public:
    explicit MemoLines(toolkit::TMemo& memo) : memo_(memo) {}
    MemoLines(const MemoLines&) = delete;
    MemoLines& operator=(const MemoLines&) = delete;
    ~MemoLines();

    void clear() override;
    void appendLine(std::string_view line) override;
    void takeLine(std::string&& line) override;
    void flush();

private:
    toolkit::TMemo& memo_;
    toolkit::LineStore pending_;  // appended, not yet handed to the memo
};

class LabelText final : public comparison::TextPlace {
public:
    explicit LabelText(toolkit::TLabel& label) : label_(label) {}
    void setText(std::string_view text) override { label_.setCaption(text); }

private:
    toolkit::TLabel& label_;
};

class WindowResults {
public:
    WindowResults(toolkit::TMemo& firstFilePane, toolkit::TMemo& secondFilePane, toolkit::TLabel& linesProcessed,
                  toolkit::TLabel& status, toolkit::TMemo& reportPane)
        : first_(firstFilePane), second_(secondFilePane), linesProcessed_(linesProcessed), status_(status),
          report_(reportPane) {}

    comparison::ResultPlaces places() { return {first_, second_, linesProcessed_, status_, report_}; }

private:
    MemoLines first_;
    MemoLines second_;
    LabelText linesProcessed_;
    LabelText status_;
    MemoLines report_;
};
