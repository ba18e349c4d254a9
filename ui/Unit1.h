#pragma once
// The main window: its controls come from Unit1.form.json; this class holds
// its handlers.

#include <memory>

#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TButton.h"
#include "platform/toolkit/TCheckBox.h"
#include "platform/toolkit/TEdit.h"
#include "platform/toolkit/TForm.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/TMemo.h"

struct ReaderPair;

class TForm1 : public toolkit::TForm {
public:
    explicit TForm1(toolkit::TApplication& application);

    // The paths the program was started with, none, one or two: they go
    // into the path boxes when the window first shows, and two are
    // compared at once.
    void setStartPaths(std::vector<std::string> paths) { startPaths_ = std::move(paths); }
    // Whether a run marks where the pairs of lines differ in the two file
    // panes; it does unless told not to (a benchmark's build, for what the
    // marks cost).
    void findMarks(bool on) { findsMarks_ = on; }

    void FormActivate(toolkit::TObject* Sender);
    void FormDragFilesOver(toolkit::TObject* Sender, toolkit::TObject* Target, const std::vector<std::string>& Files,
                           bool& Accept);
    void FormDropFiles(toolkit::TObject* Sender, toolkit::TObject* Target, const std::vector<std::string>& Files);
    void Edit1Change(toolkit::TObject* Sender);
    void Edit2Change(toolkit::TObject* Sender);
    void Edit1KeyPress(toolkit::TObject* Sender, char32_t Key);
    void Edit2KeyPress(toolkit::TObject* Sender, char32_t Key);
    void Edit1FileChosen(toolkit::TObject* Sender);
    void Edit2FileChosen(toolkit::TObject* Sender);
    void Button1Click(toolkit::TObject* Sender);
    void Button2Click(toolkit::TObject* Sender);

    toolkit::TEdit& Edit1;
    toolkit::TEdit& Edit2;
    toolkit::TButton& Button1;
    toolkit::TButton& Button2;
    toolkit::TCheckBox& FL;
    toolkit::TMemo& Memo1;
    toolkit::TMemo& Memo2;
    toolkit::TMemo& Memo3;
    toolkit::TLabel& Label6;
    toolkit::TLabel& Label7;

private:
    // What a change to either path does first: back to the prompt.
    void clearResults();
    // The focus goes where Enter in the path box `from` sends it: from the
    // first box to the second, from the second to the compare button.
    void stepOnFrom(const toolkit::TEdit& from);
    // Puts handed-over paths into the path boxes as if they were typed: one
    // into `single`, two into both. The focus then goes where the keyboard
    // walk goes next: the second box after the first, else the compare
    // button.
    void takePaths(const std::vector<std::string>& paths, toolkit::TEdit& single);

    std::vector<std::string> startPaths_;  // until the window first shows
    bool findsMarks_ = true;

    // The readers for the next run: the program's two, unless a run given
    // up still holds them.
    std::shared_ptr<ReaderPair> readersForRun();

    std::shared_ptr<ReaderPair> readers_;
};
