#pragma once
// The five result places of a comparison run, over the window's controls,
// for a run on another thread than the window's: every change reaches its
// control through the window's thread, in the order the run made it. Lines
// appended to a pane are gathered and handed over in batches; flush() hands
// over what is still gathered, and the run's end calls it, whether the run
// succeeded or failed, so that the panes show exactly what the run put into
// them. A label's change first hands over the panes' lines.

#include "comparison/ResultPlaces.h"
#include "platform/toolkit/BackgroundWork.h"
#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/TMemo.h"

// The controls that a run writes to.
struct ResultControls {
    toolkit::TMemo& firstFilePane;
    toolkit::TMemo& secondFilePane;
    toolkit::TLabel& linesProcessed;
    toolkit::TLabel& status;
    toolkit::TMemo& reportPane;
};

class WindowResults {
public:
    WindowResults(toolkit::WindowThread& window, const ResultControls& controls);
    WindowResults(const WindowResults&) = delete;
    WindowResults& operator=(const WindowResults&) = delete;

    comparison::ResultPlaces places() { return {first_, second_, linesProcessed_, status_, report_}; }

    // Hands the gathered lines of every pane over, pane by pane.
    void flush();

private:
    class Pane final : public comparison::LinePane {
    public:
        Pane(toolkit::WindowThread& window, toolkit::TMemo& memo) : window_(window), memo_(memo) {}
        void clear() override;
        void appendLine(std::string_view line) override;
        void takeLine(memory::LineBytes&& line) override;
        void flush();

    private:
        void makeRoomFor(std::size_t bytes);
        void handOverWhenFull();
        void handOverBatch();

        toolkit::WindowThread& window_;
        toolkit::TMemo& memo_;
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

    toolkit::WindowThread& window_;
    Pane first_;
    Pane second_;
    Label linesProcessed_;
    Label status_;
    Pane report_;
};
