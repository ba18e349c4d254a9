// The shipped window, built on the recording backend on every system: the
// form has every control that its description names, of its kind and in its
// order, and every setting and handler binding of the description reached
// the components and their peers. The description itself is the list that
// the window is checked against.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/toolkit/FormDescription.h"
#include "support/RecordingBackend.h"
#include "ui/Embedded.h"
#include "ui/Unit1.h"

using namespace recording;
using toolkit::ComponentDescription;
using toolkit::PropertyDescription;
using toolkit::TControl;

namespace {

// std::get throws if the description holds a value of another type, so a wrongly typed setting
// fails the test instead of being misread. The reference points into the property and is good only
// as long as that is.
const std::string& textOf(const PropertyDescription& property) { return std::get<std::string>(property.value); }
int integerOf(const PropertyDescription& property) { return static_cast<int>(std::get<std::int64_t>(property.value)); }

// Takes off blanks only, not tabs. For "  ab " first is 2 and the last letter is at 3, so 3 - 2 +
// 1 = 2 characters are kept. A text of blanks alone has to be caught first, since substr would
// throw at npos.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The values of the names that the description uses, as the window must
// show them.
toolkit::Color colorNamed(const std::string& name) {
    static const std::map<std::string, toolkit::Color> colors = {
        {"clBtnFace", toolkit::Color::system(toolkit::Color::System::ButtonFace)},
        {"clWindowText", toolkit::Color::system(toolkit::Color::System::WindowText)},
        {"clFuchsia", toolkit::Color::rgb(255, 0, 255)},
    };
    // at throws for a name that is not in the table, so a new colour in the description must be
    // added above.
    return colors.at(name);
}

// A kind that is not listed gives false, and the test then fails with that kind's name. A new kind
// of control needs a line here.
bool isOfKind(const TControl& control, const std::string& kind) {
    if (kind == "TLabel") return dynamic_cast<const toolkit::TLabel*>(&control) != nullptr;
    if (kind == "TEdit") return dynamic_cast<const toolkit::TEdit*>(&control) != nullptr;
    if (kind == "TMemo") return dynamic_cast<const toolkit::TMemo*>(&control) != nullptr;
    if (kind == "TButton") return dynamic_cast<const toolkit::TButton*>(&control) != nullptr;
    if (kind == "TCheckBox") return dynamic_cast<const toolkit::TCheckBox*>(&control) != nullptr;
    return false;
}

// Whether the component's event is bound to a handler.
bool bound(const TControl& control, const std::string& event) {
    // An event that the control's class does not have counts as not bound, so a description that
    // binds OnClick on an edit box fails.
    if (const auto* edit = dynamic_cast<const toolkit::TEdit*>(&control)) {
        if (event == "OnChange") return static_cast<bool>(edit->OnChange);
        if (event == "OnKeyPress") return static_cast<bool>(edit->OnKeyPress);
        if (event == "OnFileChosen") return static_cast<bool>(edit->OnFileChosen);
    }
    if (const auto* button = dynamic_cast<const toolkit::TButton*>(&control))
        if (event == "OnClick") return static_cast<bool>(button->OnClick);
    return false;
}

// The events that bound can answer for, by class. Keep the two in step: an event missing here is
// not checked for a handler that the description does not name.
std::vector<std::string> eventsOf(const TControl& control) {
    if (dynamic_cast<const toolkit::TEdit*>(&control)) return {"OnChange", "OnKeyPress", "OnFileChosen"};
    if (dynamic_cast<const toolkit::TButton*>(&control)) return {"OnClick"};
    return {};
}

// The test parses the embedded description for itself and compares three things with each other:
// the description, the components of the form, and what the recording peers were given. The
// application is declared before the form, so it outlives the form that was built on it.
class ShippedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        application = std::make_unique<toolkit::TApplication>(argc, nullptr);
        form = std::make_unique<TForm1>(*application);
    }

    // Gives a reference into the fixture's own description, good for the whole test. A name that
    // is not there throws, which ends the test with that name in the message.
    const ComponentDescription& describedControl(const std::string& name) const {
        for (const auto& control : description.controls)
            if (control.name == name) return control;
        throw std::invalid_argument("the description has no " + name);
    }

    // The control's place in the Tab-key order: how many stops come before.
    std::size_t tabRank(int tabOrder) const {
        // TabOrder values need not be without gaps: with 0, 2 and 5 described, 5 has two stops
        // before it and so rank 2, which is its index in the peers' list.
        std::size_t before = 0;
        for (const auto& control : description.controls)
            for (const auto& property : control.properties)
                if (property.name == "TabOrder" && integerOf(property) < tabOrder) ++before;
        return before;
    }

    void expectApplied(const TControl& control, const PropertyDescription& property);
    void expectCaption(const TControl& control, const std::string& caption);

    const toolkit::FormDescription description = toolkit::parseFormDescription(embedded::unit1Form(), "Unit1");
    std::unique_ptr<toolkit::TApplication> application;
    std::unique_ptr<TForm1> form;
};

// Checks the component and its peer for labels and buttons, and the peer alone for what is left,
// which is taken to be a check box.
void ShippedWindow::expectCaption(const TControl& control, const std::string& caption) {
    if (const auto* label = dynamic_cast<const toolkit::TLabel*>(&control)) {
        EXPECT_EQ(label->caption(), caption);
        EXPECT_EQ(recorded<RecordedLabel>(control).text, caption);
    } else if (const auto* button = dynamic_cast<const toolkit::TButton*>(&control)) {
        EXPECT_EQ(button->caption(), caption);
        EXPECT_EQ(recorded<RecordedButton>(control).text, caption);
    } else {
        EXPECT_EQ(recorded<RecordedCheckBox>(control).text, caption);
    }
    // A control without LabelledBy is read out by its own caption. One with it takes its name from
    // the label, which expectApplied checks when it comes to that property.
    const auto& properties = describedControl(control.name()).properties;
    const bool named = std::any_of(properties.begin(), properties.end(),
                                   [](const PropertyDescription& property) { return property.name == "LabelledBy"; });
    if (!named) {
        EXPECT_EQ(recorded(control).accessibleName, trimmed(caption)) << "read out as shown";
    }
}

// Finds the check for one described setting by its name. A name without a branch fails the test,
// so a property that is new in the description cannot go unchecked; add its branch here.
void ShippedWindow::expectApplied(const TControl& control, const PropertyDescription& property) {
    const std::string& name = property.name;
    const auto* label = dynamic_cast<const toolkit::TLabel*>(&control);
    // A label takes the room of its caption, an empty one that of a blank.
    const toolkit::Size fitted =
        label ? RecordedLabel::sizeOf(label->caption().empty() ? " " : label->caption()) : toolkit::Size{};
    // The position is compared with the description for every control. Width and height are too,
    // except for labels, whose described size gives way to that of their caption.
    if (name == "Left") EXPECT_EQ(control.bounds().left, integerOf(property));
    else if (name == "Top") EXPECT_EQ(control.bounds().top, integerOf(property));
    else if (name == "Width") EXPECT_EQ(control.bounds().width, label ? fitted.width : integerOf(property));
    else if (name == "Height") EXPECT_EQ(control.bounds().height, label ? fitted.height : integerOf(property));
    else if (name == "TabOrder") {
        // The peers' list has the stops in Tab order, so the control's own peer must stand at its
        // rank. Comparing addresses makes sure that it is this control and not one like it. The
        // ASSERT leaves the method before an index past the end is used.
        const auto& order = recorded(*form).tabOrder;
        const std::size_t rank = tabRank(integerOf(property));
        ASSERT_LT(rank, order.size());
        EXPECT_EQ(order[rank], &control.peer());
    } else if (name == "Caption") expectCaption(control, textOf(property));
    else if (name == "Text") {
        // The cast to a reference throws if the control is no edit box, so Text on another kind of
        // control fails the test.
        EXPECT_EQ(dynamic_cast<const toolkit::TEdit&>(control).text(), textOf(property));
        EXPECT_EQ(recorded<RecordedEdit>(control).shown, textOf(property));
    } else if (name == "Color") EXPECT_EQ(recorded<RecordedLabel>(control).color, colorNamed(textOf(property)));
    else if (name == "AccessibleRole") {
        // Only this role is known here; the first check fails if the description ever asks for
        // another, before the second could mislead.
        EXPECT_EQ(textOf(property), "Status");
        EXPECT_EQ(recorded<RecordedLabel>(control).role, toolkit::AccessibleRole::Status);
    } else if (name == "PathBox") {
        EXPECT_EQ(recorded<RecordedEdit>(control).pathBox, std::get<bool>(property.value));
    } else if (name == "ReadOnly") EXPECT_EQ(recorded<RecordedMemo>(control).readOnly, std::get<bool>(property.value));
    else if (name == "ScrollBars") {
        // at throws for a scroll bar setting that is not one of these two.
        const std::map<std::string, toolkit::ScrollBars> bars = {{"ssBoth", toolkit::ScrollBars::Both},
                                                                 {"ssVertical", toolkit::ScrollBars::Vertical}};
        EXPECT_EQ(recorded<RecordedMemo>(control).scrollBars, bars.at(textOf(property)));
    } else if (name == "Cursor") {
        EXPECT_EQ(textOf(property), "crArrow");
        EXPECT_EQ(recorded<RecordedMemo>(control).cursor, toolkit::Cursor::Arrow);
    } else if (name == "Lines") {
        EXPECT_EQ(recorded<RecordedMemo>(control).lines, std::get<std::vector<std::string>>(property.value));
    } else if (name == "State") {
        // Every state but cbChecked is expected to show as unchecked.
        EXPECT_EQ(recorded<RecordedCheckBox>(control).isChecked, textOf(property) == "cbChecked");
    } else if (name == "LabelledBy") {
        // The tie is checked from both ends: the label's peer points to the control's peer, and
        // the control is read out with the label's caption, without the blanks around it.
        const auto& caption = form->find<toolkit::TLabel>(textOf(property));
        EXPECT_EQ(recorded<RecordedLabel>(caption).labelFor, &control.peer()) << "the label is the control's";
        EXPECT_EQ(recorded(control).accessibleName, trimmed(caption.caption()));
    } else if (name == "PairedWith") {
        // Looks at this memo's side only. That the partner points back is checked when the partner
        // has a PairedWith of its own.
        const auto& partner = form->find<toolkit::TMemo>(textOf(property));
        EXPECT_EQ(recorded<RecordedMemo>(control).partner, &partner.peer()) << "marked and moving together";
    } else if (name == "DescribedBy") {
        const auto& caption = form->find<toolkit::TLabel>(textOf(property));
        EXPECT_EQ(recorded(control).accessibleDescription, trimmed(caption.caption()));
    } else if (name.rfind("On", 0) == 0) {
        // Any name that begins with "On" is taken for an event, and its value must be the
        // handler's name. This shows that some handler is bound, not which one.
        EXPECT_TRUE(bound(control, name)) << "bound to " << textOf(property);
    } else {
        ADD_FAILURE() << "the test does not know the property " << name;
    }
}

}  // namespace

TEST_F(ShippedWindow, HasEveryControlOfItsDescriptionOfItsKindInItsOrder) {
    EXPECT_EQ(description.form.kind, "TForm1");
    EXPECT_EQ(form->name(), description.form.name);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(form->controls().size(), description.controls.size());
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const ComponentDescription& described = description.controls[i];
        SCOPED_TRACE(described.name);
        EXPECT_EQ(form->controls()[i]->name(), described.name);
        EXPECT_TRUE(isOfKind(*form->controls()[i], described.kind)) << "not a " << described.kind;
    }
}

// Goes both ways: every described setting must have reached its control, and every event that has
// a handler must be named in the description. The second part finds a handler that was bound in
// code alone.
TEST_F(ShippedWindow, EverySettingOfTheDescriptionReachedItsControl) {
    for (const auto& control : form->controls()) {
        const ComponentDescription& described = describedControl(control->name());
        // Compares the peer with the component; expectApplied then compares the component with the
        // description, so together they tie the place shown to the place described.
        EXPECT_EQ(recorded(*control).bounds, control->bounds()) << described.name << " stands where it says";
        for (const auto& property : described.properties) {
            SCOPED_TRACE(described.name + ", " + property.name);
            expectApplied(*control, property);
        }
        const auto bindings = eventsOf(*control);
        for (const std::string& event : bindings) {
            const bool named = std::any_of(described.properties.begin(), described.properties.end(),
                                           [&](const PropertyDescription& property) { return property.name == event; });
            // Equality and not just truth: an event left out of the description must have no
            // handler.
            EXPECT_EQ(bound(*control, event), named) << described.name << " " << event << " is bound as described";
        }
    }
}

TEST_F(ShippedWindow, TheWindowsOwnSettingsReachedItsPeer) {
    const RecordedForm& shown = recorded(*form);
    // The four sides come as separate properties in whatever order, so they are gathered in the
    // loop and compared with the peer's place once, after it.
    toolkit::Bounds bounds;
    for (const auto& property : description.form.properties) {
        SCOPED_TRACE(property.name);
        const std::string& name = property.name;
        if (name == "Caption") EXPECT_EQ(shown.caption, textOf(property));
        else if (name == "Left") bounds.left = integerOf(property);
        else if (name == "Top") bounds.top = integerOf(property);
        else if (name == "Width") bounds.width = integerOf(property);
        else if (name == "Height") bounds.height = integerOf(property);
        else if (name == "Color") EXPECT_EQ(shown.color, colorNamed(textOf(property)));
        else if (name == "Font.Name") EXPECT_EQ(shown.font->name, textOf(property));
        else if (name == "Font.Height") EXPECT_EQ(shown.font->height, integerOf(property));
        else if (name == "Font.Color") EXPECT_EQ(shown.font->color, colorNamed(textOf(property)));
        else if (name == "PixelsPerInch") EXPECT_EQ(integerOf(property), 96) << "the scale the places are in";
        else if (name == "TextHeight") EXPECT_GT(integerOf(property), 0);
        else if (name == "OnActivate") EXPECT_TRUE(form->OnActivate);
        else if (name == "OnDragFilesOver") EXPECT_TRUE(form->OnDragFilesOver);
        else if (name == "OnDropFiles") {
            // Both are needed for a drop to arrive: the handler on the form, and a peer that was
            // told to accept files.
            EXPECT_TRUE(form->OnDropFiles);
            EXPECT_TRUE(shown.acceptsFiles) << "a window that takes drops takes files from other programs";
        } else ADD_FAILURE() << "the test does not know the property " << name;
    }
    EXPECT_EQ(shown.bounds, bounds);
    // tabRank counts the TabOrder values below its argument, so 1000 counts all the stops as long
    // as every value stays under it. A control that became a stop without a TabOrder would make
    // the peers' list longer than that.
    EXPECT_EQ(shown.tabOrder.size(), tabRank(1000)) << "every stop, and no other control";
}
