// Building windows from descriptions, on the recording backend: what cannot
// be built is refused with the place named, change events wait until the
// window is built, what assistive technology reads comes from the labels,
// and what the status reads out.

#include <gtest/gtest.h>

#include "platform/errors/Exception.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TButton.h"
#include "platform/toolkit/TEdit.h"
#include "platform/toolkit/TForm.h"
#include "platform/toolkit/TLabel.h"
#include "platform/toolkit/TMemo.h"
#include "support/RecordingBackend.h"

using recording::recorded;
using recording::RecordedLabel;
using toolkit::TForm;

namespace {

// Puts `controls`, the JSON objects of the list with their commas, into a form of the kind the
// tests build. `formProperties` goes in straight after the height, so it must begin with a comma
// of its own, as `, "PixelsPerInch": 120` does; left empty, it adds nothing.
std::string describe(const std::string& controls, const std::string& formProperties = "") {
    return R"({"kind": "TTestForm", "name": "Form", "Left": 0, "Top": 0, "Width": 300, "Height": 200)" +
           formProperties + R"(, "controls": [)" + controls + "]}";
}

// Holds what a form needs to be built: an application, and handlers that descriptions name.
// GoogleTest makes a new fixture for each test, so `changes` starts from 0 in each.
class FormBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        application = std::make_unique<toolkit::TApplication>(argc, nullptr);
    }

    // The message with which building fails, or "" when it is built.
    std::string buildFailure(const std::string& description) {
        // The constructor does the building, so a description that cannot be built throws here and
        // leaves no form. One that can be built gives "", in which no expected message is found,
        // so a case wrongly accepted fails its check.
        try {
            TForm form(*application, "TTestForm", description, handlers);
            return "";
        } catch (const Exception& error) {
            return error.message();
        }
    }

    std::unique_ptr<toolkit::TApplication> application;
    // Counted by the handler "Changed", which reaches it through the captured `this`; a form using
    // the handlers must therefore not outlive the fixture. In these tests forms are locals and go
    // first.
    int changes = 0;
    // The two handlers are of different event types on purpose: "KeyPressed" is in the table, yet
    // cannot serve OnChange, which takes a notification. This tells a handler that does not fit
    // from one that is missing.
    toolkit::HandlerTable handlers = {
        {"Changed", toolkit::TNotifyEvent([this](toolkit::TObject*) { ++changes; })},
        {"KeyPressed", toolkit::TKeyPressEvent([](toolkit::TObject*, char32_t) {})},
    };
};

}  // namespace

TEST_F(FormBuilder, RefusesWhatItCannotBuildAndNamesThePlace) {
    // Controls are counted from 1 in the order described. The last case shows why order matters:
    // M1 takes M2 as its partner first, so the refusal falls on control 3, M3, which names M2 too.
    // A reference to a control of the wrong kind reads like one to a missing name: E1 exists, but
    // is no label and no memo.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"kind": "TGauge", "name": "G1"})", "control 1 (G1): unknown kind TGauge"},
        {R"({"kind": "TLabel", "name": "L1", "Colour": "clFuchsia"})", "control 1 (L1), Colour: unknown property"},
        {R"({"kind": "TLabel", "name": "L1", "Color": "clMauve"})", "control 1 (L1), Color: unknown value \"clMauve\""},
        {R"({"kind": "TLabel", "name": "L1", "Caption": 5})", "control 1 (L1), Caption: must be a text"},
        {R"({"kind": "TButton", "name": "B1", "OnClick": "Missing"})",
         "control 1 (B1), OnClick: the window has no handler Missing"},
        {R"({"kind": "TEdit", "name": "E1", "OnChange": "KeyPressed"})",
         "control 1 (E1), OnChange: the handler KeyPressed does not fit this event"},
        {R"({"kind": "TEdit", "name": "E1", "PathBox": "yes"})", "control 1 (E1), PathBox: must be true or false"},
        {R"({"kind": "TEdit", "name": "E1", "OnFileChosen": "KeyPressed"})",
         "control 1 (E1), OnFileChosen: the handler KeyPressed does not fit this event"},
        {R"({"kind": "TMemo", "name": "M1", "ScrollBars": "ssDiagonal"})",
         "control 1 (M1), ScrollBars: unknown value \"ssDiagonal\""},
        {R"({"kind": "TCheckBox", "name": "C1", "State": "cbGrayed"})",
         "control 1 (C1), State: unknown value \"cbGrayed\""},
        {R"({"kind": "TLabel", "name": "L1"}, {"kind": "TLabel", "name": "L1"})",
         "control 2 (L1): a second control of that name"},
        {R"({"kind": "TEdit", "name": "E1", "TabOrder": 0}, {"kind": "TEdit", "name": "E2", "TabOrder": 0})",
         "E2 and E1 share a place in the Tab order"},
        {R"({"kind": "TEdit", "name": "E1", "LabelledBy": "L9"})",
         "control 1 (E1), LabelledBy: the window has no label L9"},
        {R"({"kind": "TEdit", "name": "E1"}, {"kind": "TEdit", "name": "E2", "DescribedBy": "E1"})",
         "control 2 (E2), DescribedBy: the window has no label E1"},
        {R"({"kind": "TLabel", "name": "L1", "LabelledBy": "L1"})",
         "control 1 (L1), LabelledBy: a label cannot caption itself"},
        {R"({"kind": "TLabel", "name": "L1", "AccessibleRole": "Banner"})",
         "control 1 (L1), AccessibleRole: unknown value \"Banner\""},
        {R"({"kind": "TButton", "name": "B1", "AccessibleRole": "Status"})",
         "control 1 (B1), AccessibleRole: unknown property"},
        {R"({"kind": "TMemo", "name": "M1", "PairedWith": "M2"})",
         "control 1 (M1), PairedWith: the window has no memo M2"},
        {R"({"kind": "TMemo", "name": "M1", "PairedWith": "E1"}, {"kind": "TEdit", "name": "E1"})",
         "control 1 (M1), PairedWith: the window has no memo E1"},
        {R"({"kind": "TMemo", "name": "M1", "PairedWith": "M1"})",
         "control 1 (M1), PairedWith: a memo cannot pair with itself"},
        {R"({"kind": "TMemo", "name": "M1", "PairedWith": "M2"}, {"kind": "TMemo", "name": "M2"},
            {"kind": "TMemo", "name": "M3", "PairedWith": "M2"})",
         "control 3 (M3), PairedWith: M2 is paired already"},
    };
    for (const auto& [controls, problem] : cases) {
        SCOPED_TRACE(controls);
        // Looks for the problem within the message, so other text may stand around it. The form is
        // built a second time only when the check fails, to print the whole message.
        EXPECT_NE(buildFailure(describe(controls)).find(problem), std::string::npos)
            << buildFailure(describe(controls));
    }
    // A property of the form itself is at fault here, so the list of controls stays empty.
    EXPECT_NE(buildFailure(describe("", R"(, "PixelsPerInch": 120)")).find("only 96 pixels per inch"),
              std::string::npos);
    // Written out in full, as describe() gives its forms the kind TTestForm, which is the one
    // buildFailure() asks for.
    EXPECT_NE(buildFailure(R"({"kind": "TOtherForm", "name": "F"})").find("describes a TOtherForm, not a TTestForm"),
              std::string::npos);
}

// M1 names a memo described after it, so a partner must be found whatever the order of the two.
// What is compared is the address of the partner's peer, which is what the backend is given, not
// that of the TMemo.
TEST_F(FormBuilder, PairsTheMemosThatNameTheirPartners) {
    TForm form(*application, "TTestForm",
               describe(R"({"kind": "TMemo", "name": "M1", "PairedWith": "M2"}, {"kind": "TMemo", "name": "M2"},
                           {"kind": "TMemo", "name": "M3"})"),
               handlers);
    EXPECT_EQ(recorded<recording::RecordedMemo>(form.find<toolkit::TMemo>("M1")).partner,
              &form.find<toolkit::TMemo>("M2").peer());
    EXPECT_EQ(recorded<recording::RecordedMemo>(form.find<toolkit::TMemo>("M3")).partner, nullptr);
}

TEST_F(FormBuilder, RaisesNoChangeWhileBuildingNorForTheSameText) {
    TForm form(*application, "TTestForm",
               describe(R"({"kind": "TEdit", "name": "E1", "Text": "first", "OnChange": "Changed"})"), handlers);
    auto& edit = form.find<toolkit::TEdit>("E1");
    EXPECT_EQ(edit.text(), "first");
    // The description set the text of a box that has a change handler, and still no change was
    // counted.
    EXPECT_EQ(changes, 0);
    // The same text again is no change; the next call, with another text, counts exactly one.
    edit.setText("first");
    EXPECT_EQ(changes, 0);
    edit.setText("second");
    EXPECT_EQ(changes, 1);
    // A name the form does not have raises an Exception; find() does not answer with a null.
    EXPECT_THROW(form.find<toolkit::TEdit>("E2"), Exception);
}

// What assistive technology reads comes from the labels that name or
// describe the controls, trimmed, and follows their captions; other
// controls read their own text.
TEST_F(FormBuilder, ControlsReadOutTheirCaptionsTrimmedAndFollowThem) {
    // The spaces around some captions are there to be trimmed. Hint serves two controls in
    // different ways: it names Go, which also has a caption of its own to be overruled, and it
    // describes Count. Stop has no label and falls back on its own caption.
    TForm form(*application, "TTestForm", describe(R"(
        {"kind": "TLabel", "name": "Caption", "Caption": "  Путь:  "},
        {"kind": "TLabel", "name": "Hint", "Caption": "Строк:"},
        {"kind": "TLabel", "name": "Count", "Caption": "", "DescribedBy": "Hint"},
        {"kind": "TLabel", "name": "Status", "Caption": "Готово", "AccessibleRole": "Status"},
        {"kind": "TEdit", "name": "Path", "Text": "/tmp", "LabelledBy": "Caption"},
        {"kind": "TButton", "name": "Go", "Caption": "Пуск ", "LabelledBy": "Hint"},
        {"kind": "TButton", "name": "Stop", "Caption": " Стоп"})"),
               handlers);
    // Looks the control up by the common base, so one helper serves edits, buttons and labels. It
    // returns a reference to the recorded state and is called afresh for each check, so the checks
    // after the captions change read the new values.
    const auto read = [&](const char* control) -> const recording::ControlState& {
        return recorded(form.find<toolkit::TControl>(control));
    };
    // The name is checked on both sides: what the control answers, and, in the next line, what its
    // peer was told.
    EXPECT_EQ(form.find<toolkit::TEdit>("Path").accessibleName(), "Путь:");
    EXPECT_EQ(read("Path").accessibleName, "Путь:");
    EXPECT_EQ(read("Go").accessibleName, "Строк:") << "a label's caption, not the button's own";
    EXPECT_EQ(read("Stop").accessibleName, "Стоп");
    EXPECT_EQ(read("Count").accessibleDescription, "Строк:");
    EXPECT_EQ(read("Count").accessibleName, "");
    EXPECT_EQ(read("Path").accessibleDescription, "");
    const auto& caption = recorded<RecordedLabel>(form.find<toolkit::TLabel>("Caption"));
    EXPECT_EQ(caption.labelFor, &form.find<toolkit::TEdit>("Path").peer()) << "the caption is the box's label";
    EXPECT_EQ(recorded<RecordedLabel>(form.find<toolkit::TLabel>("Hint")).labelFor,
              &form.find<toolkit::TButton>("Go").peer())
        << "it names Go, and only describes Count";
    EXPECT_EQ(recorded<RecordedLabel>(form.find<toolkit::TLabel>("Status")).role, toolkit::AccessibleRole::Status);
    EXPECT_FALSE(recorded<RecordedLabel>(form.find<toolkit::TLabel>("Count")).role) << "a caption by default";

    // From here the links made while building must carry later captions on. The one change to Hint
    // has to arrive in two places, as the name of Go and as the description of Count, trimmed
    // again in both.
    form.find<toolkit::TLabel>("Caption").setCaption("Другой путь:");
    form.find<toolkit::TLabel>("Hint").setCaption(" Всего строк: ");
    form.find<toolkit::TLabel>("Status").setCaption("ВСЁ!!!");
    form.find<toolkit::TButton>("Go").setCaption("Вперёд");
    EXPECT_EQ(read("Path").accessibleName, "Другой путь:");
    EXPECT_EQ(read("Count").accessibleDescription, "Всего строк:");
    EXPECT_EQ(read("Go").accessibleName, "Всего строк:") << "its own caption changes nothing";
    EXPECT_EQ(read("Status").accessibleName, "ВСЁ!!!");
    EXPECT_EQ(form.find<toolkit::TLabel>("Caption").accessibleName(), "Другой путь:");
}

// The status is read out when progress passes by (the first at once, the
// next only some seconds on) and when it is told to, with what goes with it;
// a caption of its own, such as the prompt coming back, is no news. Other
// labels are never read out.
TEST_F(FormBuilder, TheStatusReadsOutWhatPassesByAndWhatItIsToldToOnly) {
    // Two labels that differ in role: Status has the role Status, Count has none. The same calls
    // on Count at the end must therefore leave no announcement.
    TForm form(*application, "TTestForm", describe(R"(
        {"kind": "TLabel", "name": "Count", "Caption": ""},
        {"kind": "TLabel", "name": "Status", "Caption": "Готово", "AccessibleRole": "Status"})"),
               handlers);
    auto& status = form.find<toolkit::TLabel>("Status");
    auto& count = form.find<toolkit::TLabel>("Count");
    using Heard = std::vector<RecordedLabel::Announcement>;
    // A reference to the peer's list, so the later checks see it grow. It is never emptied: the
    // second comparison begins with the announcement of the first.
    const auto& heard = recorded<RecordedLabel>(status).announced;
    EXPECT_EQ(heard, Heard{}) << "nothing while the window was built";
    status.setCaption("Введите");
    status.setPassingCaption("Идёт 1%");
    // Comes moments after 1%, well within the seconds that must pass between two announcements, so
    // it is dropped.
    status.setPassingCaption("Идёт 2%");
    EXPECT_EQ(heard, (Heard{{"Идёт 1%", ""}}));
    // A caption set this way is silent, but it has two effects seen below: readOut() sends it
    // together with the text it is given, and the wait for passing captions ends, so 0% is
    // announced at once.
    status.setCaption("ВСЁ!!!");
    status.readOut("Обнаружено всего 2 расхождений.");
    status.setPassingCaption("Идёт 0%");
    status.setCaption("Введите");
    EXPECT_EQ(heard, (Heard{{"Идёт 1%", ""}, {"ВСЁ!!!", "Обнаружено всего 2 расхождений."}, {"Идёт 0%", ""}}))
        << "what passes by begins anew after another caption";
    count.setCaption("2");
    count.readOut("");
    EXPECT_EQ(recorded<RecordedLabel>(count).announced, Heard{});
}
