/*
 * Fills an existing form from the description of a window: its own properties first, then its
 * controls, then the ties between them. build() picks a maker by each control's kind, and the
 * makers share make(), which tries the common properties before the control's own. Captions and
 * memo pairs are only noted meanwhile, in captions_ and pairings_, and looked up by name
 * afterwards, so that a description may name a control that comes later. A value that does not fit
 * raises an Exception that starts with its place.
 */
#include "FormBuilder.h"

#include <algorithm>
#include <map>

#include "TButton.h"
#include "TCheckBox.h"
#include "TEdit.h"
#include "TLabel.h"
#include "TMemo.h"

namespace toolkit {

namespace {

[[noreturn]] void fail(const std::string& place, const std::string& problem) {
    throw Exception(place + ": " + problem);
}

// Takes the value only in the type it holds, with no conversion: the integer 1 is neither a text
// nor true. The reference points into `value` and holds only as long as that does.
template <class T>
const T& valueOf(const PropertyValue& value, const std::string& place, const char* sort) {
    if (const T* found = std::get_if<T>(&value)) return *found;
    fail(place, std::string("must be ") + sort);
}

// Both bounds are allowed. The range is checked on the 64-bit number before the cast, so that a
// number too large for an int is refused: 4294967297 would otherwise turn into 1.
int integer(const PropertyValue& value, const std::string& place) {
    const std::int64_t number = valueOf<std::int64_t>(value, place, "an integer");
    if (number < -100000 || number > 100000) fail(place, "out of range");
    return static_cast<int>(number);
}

const std::string& text(const PropertyValue& value, const std::string& place) {
    return valueOf<std::string>(value, place, "a text");
}

// A value that must be one of a few names.
template <class T>
T named(const PropertyValue& value, const std::string& place, const std::map<std::string, T, std::less<>>& names) {
    const auto found = names.find(text(value, place));
    if (found == names.end()) fail(place, "unknown value \"" + text(value, place) + "\"");
    return found->second;
}

Color color(const PropertyValue& value, const std::string& place) {
    static const std::map<std::string, Color, std::less<>> colors = {
        {"clBtnFace", Color::system(Color::System::ButtonFace)},
        {"clWindow", Color::system(Color::System::Window)},
        {"clWindowText", Color::system(Color::System::WindowText)},
        {"clBlack", Color::rgb(0, 0, 0)},
        {"clWhite", Color::rgb(255, 255, 255)},
        {"clFuchsia", Color::rgb(255, 0, 255)},
    };
    return named(value, place, colors);
}

[[noreturn]] void unknownProperty(const std::string& place) { fail(place, "unknown property"); }

std::string placeOf(const ComponentDescription& component, const PropertyDescription& property) {
    return component.place + ", " + property.name;
}

}  // namespace

void FormBuilder::build(const FormDescription& description, std::string_view className) {
    // Checked before the form is touched, so that a description of another window changes nothing.
    if (description.form.kind != className)
        fail(description.form.place, "describes a " + description.form.kind + ", not a " + std::string(className));
    form_.setName(description.form.name);
    applyFormProperties(description.form);

    // Built once and shared by later calls. A new kind of control needs a maker and its entry
    // here; a kind that is not listed ends the build.
    static const std::map<std::string, ControlMaker, std::less<>> makers = {
        {"TLabel", &FormBuilder::makeLabel},       {"TEdit", &FormBuilder::makeEdit},
        {"TMemo", &FormBuilder::makeMemo},         {"TButton", &FormBuilder::makeButton},
        {"TCheckBox", &FormBuilder::makeCheckBox},
    };
    for (const auto& control : description.controls) {
        const auto maker = makers.find(control.kind);
        if (maker == makers.end()) fail(control.place, "unknown kind " + control.kind);
        // Captions and pairs find controls by name, so a name must be unique. The control is
        // compared with those adopted so far, before it is made itself.
        for (const auto& existing : form_.controls())
            if (existing->name() == control.name) fail(control.place, "a second control of that name");
        // The form takes ownership here. The pointers noted in captions_ and pairings_ stay good,
        // since only the owning pointer moves, not the control.
        form_.adopt((this->*maker->second)(control));
    }
    // These three walk form_.controls(), so they must wait until the last control is adopted.
    applyTabOrder();
    applyCaptions();
    applyPairs();
}

// The bounds and the font come as separate properties but are handed over whole. They are gathered
// in locals first, so that their order in the description does not matter.
void FormBuilder::applyFormProperties(const ComponentDescription& description) {
    Bounds bounds;
    FontDescription font;
    for (const auto& property : description.properties) {
        const std::string place = placeOf(description, property);
        const PropertyValue& value = property.value;
        if (property.name == "Caption") form_.setCaption(text(value, place));
        else if (property.name == "Left") bounds.left = integer(value, place);
        else if (property.name == "Top") bounds.top = integer(value, place);
        else if (property.name == "Width") bounds.width = integer(value, place);
        else if (property.name == "Height") bounds.height = integer(value, place);
        else if (property.name == "Color") form_.peer().setColor(color(value, place));
        else if (property.name == "Font.Name") font.name = text(value, place);
        else if (property.name == "Font.Height") font.height = integer(value, place);
        else if (property.name == "Font.Color") font.color = color(value, place);
        else if (property.name == "PixelsPerInch") {
            // The window is shown at the pixels it was designed in.
            if (integer(value, place) != 96) fail(place, "only 96 pixels per inch are supported");
        } else if (property.name == "TextHeight") {
            // The design font's line height; the layer keeps designed places at any font.
            if (integer(value, place) <= 0) fail(place, "must be positive");
        } else if (property.name == "OnActivate") form_.OnActivate = boundHandler<TNotifyEvent>(value, place);
        else if (property.name == "OnDragFilesOver")
            form_.OnDragFilesOver = boundHandler<TDragFilesEvent>(value, place);
        else if (property.name == "OnDropFiles") form_.OnDropFiles = boundHandler<TDropFilesEvent>(value, place);
        else unknownProperty(place);
    }
    // Parts that the description left out keep the defaults of FontDescription and Bounds.
    form_.peer().setFont(font);
    form_.peer().setBounds(bounds);
}

// Returns false for a property it does not know, so that make() can offer it to the control's own;
// a bad value raises instead. Numbers for the bounds are only stored, for make() to set at the
// end. A caption is noted with its place, because a missing label shows only later, in
// applyCaptions().
bool FormBuilder::applyCommonProperty(TControl& control, const PropertyDescription& property, Bounds& bounds,
                                      const std::string& place) {
    if (property.name == "Left") bounds.left = integer(property.value, place);
    else if (property.name == "Top") bounds.top = integer(property.value, place);
    else if (property.name == "Width") bounds.width = integer(property.value, place);
    else if (property.name == "Height") bounds.height = integer(property.value, place);
    else if (property.name == "TabOrder") control.setTabOrder(integer(property.value, place));
    else if (property.name == "LabelledBy" || property.name == "DescribedBy")
        captions_.push_back({&control, property.name == "DescribedBy", text(property.value, place), place});
    else return false;
    return true;
}

// `applyOwn` answers as applyCommonProperty() does: true when it took the property, false when it
// does not know it. It is asked only about what the common ones left, so it never sees Left or
// TabOrder. If a property raises, the unique_ptr frees the unfinished control.
template <class Control, class ApplyOwnProperty>
std::unique_ptr<TControl> FormBuilder::make(const ComponentDescription& description, ApplyOwnProperty applyOwn) {
    auto control = std::make_unique<Control>(form_, description.name);
    Bounds bounds;
    for (const auto& property : description.properties) {
        const std::string place = placeOf(description, property);
        if (!applyCommonProperty(*control, property, bounds, place) && !applyOwn(*control, property, place))
            unknownProperty(place);
    }
    control->setBounds(bounds);
    return control;
}

std::unique_ptr<TControl> FormBuilder::makeLabel(const ComponentDescription& description) {
    return make<TLabel>(description, [](TLabel& label, const PropertyDescription& property, const std::string& place) {
        static const std::map<std::string, AccessibleRole, std::less<>> roles = {{"Caption", AccessibleRole::Caption},
                                                                                 {"Status", AccessibleRole::Status}};
        if (property.name == "Caption") label.setCaption(text(property.value, place));
        else if (property.name == "Color") label.setColor(color(property.value, place));
        else if (property.name == "AccessibleRole") label.setAccessibleRole(named(property.value, place, roles));
        else return false;
        return true;
    });
}

// Properties take effect in the order the description gives them. `this` is captured for
// boundHandler(), which reads handlers_.
std::unique_ptr<TControl> FormBuilder::makeEdit(const ComponentDescription& description) {
    return make<TEdit>(description, [this](TEdit& edit, const PropertyDescription& property, const std::string& place) {
        if (property.name == "Text") edit.setText(text(property.value, place));
        else if (property.name == "OnChange") edit.OnChange = boundHandler<TNotifyEvent>(property.value, place);
        else if (property.name == "OnKeyPress") edit.OnKeyPress = boundHandler<TKeyPressEvent>(property.value, place);
        else if (property.name == "PathBox") edit.setPathBox(valueOf<bool>(property.value, place, "true or false"));
        else if (property.name == "OnFileChosen") edit.OnFileChosen = boundHandler<TNotifyEvent>(property.value, place);
        else return false;
        return true;
    });
}

std::unique_ptr<TControl> FormBuilder::makeMemo(const ComponentDescription& description) {
    static const std::map<std::string, ScrollBars, std::less<>> scrollBars = {{"ssNone", ScrollBars::None},
                                                                              {"ssHorizontal", ScrollBars::Horizontal},
                                                                              {"ssVertical", ScrollBars::Vertical},
                                                                              {"ssBoth", ScrollBars::Both}};
    static const std::map<std::string, Cursor, std::less<>> cursors = {{"crDefault", Cursor::Default},
                                                                       {"crArrow", Cursor::Arrow}};
    // The two tables are static, so the function uses them without a capture. PairedWith only
    // notes the partner's name, as that memo may not be made yet.
    return make<TMemo>(description, [this](TMemo& memo, const PropertyDescription& property, const std::string& place) {
        const PropertyValue& value = property.value;
        if (property.name == "Lines") memo.setLines(valueOf<std::vector<std::string>>(value, place, "a list of texts"));
        else if (property.name == "ReadOnly") memo.setReadOnly(valueOf<bool>(value, place, "true or false"));
        else if (property.name == "ScrollBars") memo.setScrollBars(named(value, place, scrollBars));
        else if (property.name == "Cursor") memo.setCursor(named(value, place, cursors));
        else if (property.name == "PairedWith") pairings_.push_back({&memo, text(value, place), place});
        else return false;
        return true;
    });
}

std::unique_ptr<TControl> FormBuilder::makeButton(const ComponentDescription& description) {
    return make<TButton>(description,
                         [this](TButton& button, const PropertyDescription& property, const std::string& place) {
                             if (property.name == "Caption") button.setCaption(text(property.value, place));
                             else if (property.name == "OnClick")
                                 button.OnClick = boundHandler<TNotifyEvent>(property.value, place);
                             else return false;
                             return true;
                         });
}

// State is written as a name, not as true or false: "cbChecked" gives true, while a bool is
// refused as no text.
std::unique_ptr<TControl> FormBuilder::makeCheckBox(const ComponentDescription& description) {
    static const std::map<std::string, bool, std::less<>> states = {{"cbChecked", true}, {"cbUnchecked", false}};
    return make<TCheckBox>(description,
                           [](TCheckBox& checkBox, const PropertyDescription& property, const std::string& place) {
                               if (property.name == "Caption") checkBox.setCaption(text(property.value, place));
                               else if (property.name == "State")
                                   checkBox.setChecked(named(property.value, place, states));
                               else return false;
                               return true;
                           });
}

// Handlers are looked up while properties are applied, so handlers_ must be filled before build().
// The name must be there and hold the very type asked for: a TKeyPressEvent does not fit OnClick,
// which asks for a TNotifyEvent. The caller gets a copy, so one handler may serve several
// controls.
template <class Event>
Event FormBuilder::boundHandler(const PropertyValue& value, const std::string& place) const {
    const std::string& name = text(value, place);
    const auto found = handlers_.find(name);
    if (found == handlers_.end()) fail(place, "the window has no handler " + name);
    const Event* event = std::get_if<Event>(&found->second);
    if (!event) fail(place, "the handler " + name + " does not fit this event");
    return *event;
}

void FormBuilder::applyCaptions() {
    for (const Caption& caption : captions_) {
        TLabel* label = nullptr;
        // The cast gives null for a control of that name that is no label, so this is told in the
        // same words as a name that is not there.
        for (const auto& control : form_.controls())
            if (control->name() == caption.label) label = dynamic_cast<TLabel*>(control.get());
        if (!label) fail(caption.place, "the window has no label " + caption.label);
        if (label == caption.control) fail(caption.place, "a label cannot caption itself");
        if (caption.describes) label->describes(*caption.control);
        else label->names(*caption.control);
    }
}

// A memo belongs to one pair at most, and a pair is written on one of its memos only. If A names B
// and B names A, the first pairing puts both in `paired`, and the second stops with "B is paired
// already".
void FormBuilder::applyPairs() {
    std::vector<const TMemo*> paired;
    for (const Pairing& pairing : pairings_) {
        TMemo* partner = nullptr;
        for (const auto& control : form_.controls())
            if (control->name() == pairing.partner) partner = dynamic_cast<TMemo*>(control.get());
        if (!partner) fail(pairing.place, "the window has no memo " + pairing.partner);
        if (partner == pairing.memo) fail(pairing.place, "a memo cannot pair with itself");
        // The memo that names its partner is checked first, then the partner: with A and B paired,
        // C naming A fails over A, not over C.
        for (const TMemo* memo : {static_cast<const TMemo*>(pairing.memo), static_cast<const TMemo*>(partner)})
            if (std::find(paired.begin(), paired.end(), memo) != paired.end())
                fail(pairing.place, memo->name() + " is paired already");
        paired.push_back(pairing.memo);
        paired.push_back(partner);
        pairing.memo->pairWith(*partner);
    }
}

// A control with a negative order is left out. The others need distinct numbers, but gaps are
// fine: 0, 5 and 7 give three stops in that order.
void FormBuilder::applyTabOrder() {
    std::vector<TControl*> stops;
    for (const auto& control : form_.controls())
        if (control->tabOrder() >= 0) stops.push_back(control.get());
    // Sorting puts equal numbers side by side, so that comparing neighbours below is enough: 2, 0,
    // 2 becomes 0, 2, 2 and fails at the third. Being stable, it keeps controls of equal order as
    // the form lists them, which settles whom the message names first.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TControl* a, const TControl* b) { return a->tabOrder() < b->tabOrder(); });
    std::vector<ControlPeer*> peers;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i > 0 && stops[i]->tabOrder() == stops[i - 1]->tabOrder())
            fail(form_.name(), stops[i]->name() + " and " + stops[i - 1]->name() + " share a place in the Tab order");
        peers.push_back(&stops[i]->peer());
    }
    form_.peer().setTabOrder(peers);
}

}  // namespace toolkit
