#pragma once
// The five result places of a comparison run, over the window's controls,
// for a run on another thread than the window's: every change reaches its
// control through the window's thread, in the order the run made it. Lines
// appended to a pane are gathered and handed over in batches; flush() hands
// over what is still gathered, and the run's end calls it, whether the run
// succeeded or failed, so that the panes show exactly what the run put into
// them. A label's change first hands over the panes' lines. Where the pairs
// of lines differ is found here too, on the run's thread, and handed over
// with the panes' batches, ahead of the lines.

#include <optional>

#include "comparison/ResultPlaces.h"
#include "platform/toolkit/BackgroundWork.h"
#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/text/MarkFinder.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/TMemo.h"

// The controls that a run writes to.
struct ResultControls {
    toolkit::TMemo& firstFilePane;
    toolkit::TMemo& secondFilePane;
    toolkit::TLabel& linesProcessed;
    toolkit::TLabel& status;
    toolkit::TMemo& reportPane;
    // Whether the two file panes mark where their pairs differ.
    bool marks = true;
};

class WindowResults {
public:
    WindowResults(toolkit::WindowTasks& window, const ResultControls& controls);
    WindowResults(const WindowResults&) = delete;
    WindowResults& operator=(const WindowResults&) = delete;

    comparison::ResultPlaces places() {
        return {first_, second_, linesProcessed_, status_, report_, marks_ ? &*marks_ : nullptr};
    }

    // Hands the gathered lines of every pane over, pane by pane.
    void flush();

private:
    // The marks of the pairs found since the last batch was handed over.
    class Marks final : public comparison::PairPlace {
    public:
        void differingPair(std::int64_t lineNumber, std::string_view first, std::string_view second,
                           std::size_t agreeing) override;
        toolkit::PairMarks take();

    private:
        toolkit::MarkFinder finder_;
        toolkit::PairMarks found_;
    };

    class Pane final : public comparison::LinePane {
    public:
        // `marks`: of the pairs this pane's lines are of; null for none.
        Pane(toolkit::WindowTasks& window, toolkit::TMemo& memo, Marks* marks)
            : window_(window), memo_(memo), marks_(marks) {}
        void clear() override;
        void appendLine(std::string_view line) override;
        void takeLine(memory::LineBytes&& line) override;
        void flush();

    private:
        void makeRoomFor(std::size_t bytes);
        void handOverWhenFull();
        void handOverBatch();

        toolkit::WindowTasks& window_;
        toolkit::TMemo& memo_;
        Marks* marks_;
        toolkit::LineStore pending_;     // appended, not yet handed over
        std::size_t linesPerBatch_ = 0;  // in the last full batch handed over; 0 before one
        bool firstBatchRoom_ = false;    // the first batch has been given its room
    };

    class Label final : public comparison::TextPlace {
    public:
        Label(WindowResults& results, toolkit::TLabel& label) : results_(results), label_(label) {}
        void setText(std::string_view text) override;

    private:
        WindowResults& results_;
        toolkit::TLabel& label_;
    };

    toolkit::WindowTasks& window_;
    std::optional<Marks> marks_;  // while the file panes are marked
    Pane first_;
    Pane second_;
    Label linesProcessed_;
    Label status_;
    Pane report_;
};
