#include "Unit1.h"

#include "ComparisonJob.h"
#include "ui/Embedded.h"

using toolkit::handler;
using toolkit::TButton;
using toolkit::TCheckBox;
using toolkit::TEdit;
using toolkit::TLabel;
using toolkit::TMemo;

namespace {
constexpr std::string_view kPrompt = "Введите пути к двум текстовым файлам...";
constexpr char32_t kEnter = 13;
}  // namespace

TForm1::TForm1(toolkit::TApplication& application)
    : TForm(application, "TForm1", embedded::unit1Form(),
            {
                {"FormActivate", handler(this, &TForm1::FormActivate)},
                {"FormDragFilesOver", handler(this, &TForm1::FormDragFilesOver)},
                {"FormDropFiles", handler(this, &TForm1::FormDropFiles)},
                {"Edit1Change", handler(this, &TForm1::Edit1Change)},
                {"Edit2Change", handler(this, &TForm1::Edit2Change)},
                {"Edit1KeyPress", handler(this, &TForm1::Edit1KeyPress)},
                {"Edit2KeyPress", handler(this, &TForm1::Edit2KeyPress)},
                {"Edit1FileChosen", handler(this, &TForm1::Edit1FileChosen)},
                {"Edit2FileChosen", handler(this, &TForm1::Edit2FileChosen)},
                {"Button1Click", handler(this, &TForm1::Button1Click)},
                {"Button2Click", handler(this, &TForm1::Button2Click)},
            }),
      Edit1(find<TEdit>("Edit1")),
      Edit2(find<TEdit>("Edit2")),
      Button1(find<TButton>("Button1")),
      Button2(find<TButton>("Button2")),
      FL(find<TCheckBox>("FL")),
      Memo1(find<TMemo>("Memo1")),
      Memo2(find<TMemo>("Memo2")),
      Memo3(find<TMemo>("Memo3")),
      Label6(find<TLabel>("Label6")),
      Label7(find<TLabel>("Label7")),
      readers_(std::make_shared<ReaderPair>()) {
    setLiveDuringWork({&Button2});  // the exit button ends the program at any time
}

void TForm1::FormActivate(toolkit::TObject*) {
    Edit1.setFocus();
    const std::vector<std::string> paths = std::exchange(startPaths_, {});
    takePaths(paths, Edit1);
    if (paths.size() == 2) Button1.click();
}

// Two files at most: one for each path box.
void TForm1::FormDragFilesOver(toolkit::TObject*, toolkit::TObject*, const std::vector<std::string>& Files,
                               bool& Accept) {
    Accept = Files.size() <= 2;
}

// One file goes into the box it was dropped on, or into the first box from
// anywhere else; two go into both. A drop never starts a run.
void TForm1::FormDropFiles(toolkit::TObject*, toolkit::TObject* Target, const std::vector<std::string>& Files) {
    takePaths(Files, Target == &Edit2 ? Edit2 : Edit1);
}

void TForm1::Edit1Change(toolkit::TObject*) {
    clearResults();
    if (FL.checked()) Edit2.setText(Edit1.text());
}

void TForm1::Edit2Change(toolkit::TObject*) { clearResults(); }

void TForm1::Edit1KeyPress(toolkit::TObject*, char32_t Key) {
    if (Key == kEnter) stepOnFrom(Edit1);
}

void TForm1::Edit2KeyPress(toolkit::TObject*, char32_t Key) {
    if (Key == kEnter) stepOnFrom(Edit2);
}

// A file chosen in a path box's Open dialog is in the box: on as Enter goes.
void TForm1::Edit1FileChosen(toolkit::TObject*) { stepOnFrom(Edit1); }

void TForm1::Edit2FileChosen(toolkit::TObject*) { stepOnFrom(Edit2); }

// The run goes on a thread of its own, so that a long one leaves the window
// alive and can be stopped; the handler returns when it is over.
void TForm1::Button1Click(toolkit::TObject*) {
    const bool ended = application().runInBackground(
        std::make_shared<ComparisonJob>(readersForRun(), Edit1.text(), Edit2.text(),
                                        ResultControls{Memo1, Memo2, Label6, Label7, Memo3, findsMarks_}),
        {&Label7});
    // The run went well. A reader hears its outcome, the status and the count
    // that ends the report, once the window takes input again.
    if (ended) Label7.readOut(Memo3.lineCount() > 0 ? Memo3.line(Memo3.lineCount() - 1) : std::string());
}

std::shared_ptr<ReaderPair> TForm1::readersForRun() {
    if (readers_.use_count() > 1) readers_ = std::make_shared<ReaderPair>();
    return readers_;
}

void TForm1::Button2Click(toolkit::TObject*) { application().halt(0); }

void TForm1::takePaths(const std::vector<std::string>& paths, TEdit& single) {
    if (paths.size() == 1) {
        single.enterText(paths[0]);
        stepOnFrom(single);
    } else if (paths.size() == 2) {
        // The second after the first, which may mirror itself into it.
        Edit1.enterText(paths[0]);
        Edit2.enterText(paths[1]);
        Button1.setFocus();
    }
}

void TForm1::stepOnFrom(const TEdit& from) {
    if (&from == &Edit1) Edit2.setFocus();
    else Button1.setFocus();
}

void TForm1::clearResults() {
    Memo3.clear();
    Label6.setCaption("");
    Label7.setCaption(kPrompt);
    Memo1.clear();
    Memo2.clear();
}
