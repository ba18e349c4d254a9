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
                {"Edit1Change", handler(this, &TForm1::Edit1Change)},
                {"Edit2Change", handler(this, &TForm1::Edit2Change)},
                {"Edit1KeyPress", handler(this, &TForm1::Edit1KeyPress)},
                {"Edit2KeyPress", handler(this, &TForm1::Edit2KeyPress)},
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
      Label7(find<TLabel>("Label7")) {}

void TForm1::FormActivate(toolkit::TObject*) { Edit1.setFocus(); }

void TForm1::Edit1Change(toolkit::TObject*) {
    clearResults();
    if (FL.checked()) Edit2.setText(Edit1.text());
}

void TForm1::Edit2Change(toolkit::TObject*) { clearResults(); }

void TForm1::Edit1KeyPress(toolkit::TObject*, char32_t Key) {
    if (Key == kEnter) Edit2.setFocus();
}

void TForm1::Edit2KeyPress(toolkit::TObject*, char32_t Key) {
    if (Key == kEnter) Button1.setFocus();
}

// The run goes on a thread of its own, so that a long one leaves the window
// alive and can be stopped; the handler returns when it is over.
void TForm1::Button1Click(toolkit::TObject*) {
    ComparisonJob run(firstReader_, secondReader_, Edit1.text(), Edit2.text(), {Memo1, Memo2, Label6, Label7, Memo3});
    application().runInBackground(run, {&Label7, {&Button2}});
}

void TForm1::Button2Click(toolkit::TObject*) { application().halt(0); }

void TForm1::clearResults() {
    Memo3.clear();
    Label6.setCaption("");
    Label7.setCaption(kPrompt);
    Memo1.clear();
    Memo2.clear();
}
