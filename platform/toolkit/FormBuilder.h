#pragma once
// Builds a form's controls from its parsed description, through a registry
// of the component kinds, and binds their events to the form's handlers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FormDescription.h"
#include "TForm.h"
#include "TMemo.h"

namespace toolkit {

class FormBuilder {
public:
    FormBuilder(TForm& form, const HandlerTable& handlers) : form_(form), handlers_(handlers) {}

    // Raises Exception, naming the place, at the first thing it cannot build.
    void build(const FormDescription& description, std::string_view className);

private:
    using ControlMaker = std::unique_ptr<TControl> (FormBuilder::*)(const ComponentDescription&);

    void applyFormProperties(const ComponentDescription& description);
    std::unique_ptr<TControl> makeLabel(const ComponentDescription& description);
    std::unique_ptr<TControl> makeEdit(const ComponentDescription& description);
    std::unique_ptr<TControl> makeMemo(const ComponentDescription& description);
    std::unique_ptr<TControl> makeButton(const ComponentDescription& description);
    std::unique_ptr<TControl> makeCheckBox(const ComponentDescription& description);
    // Left, Top, Width, Height, TabOrder, LabelledBy and DescribedBy, which
    // every control has; false for any other property.
    bool applyCommonProperty(TControl& control, const PropertyDescription& property, Bounds& bounds,
                             const std::string& place);
    // A control of its kind with its properties: the common ones, and those
    // that applyOwn(control, property, place) takes, answering true.
    template <class Control, class ApplyOwnProperty>
    std::unique_ptr<TControl> make(const ComponentDescription& description, ApplyOwnProperty applyOwn);
    template <class Event>
    Event boundHandler(const PropertyValue& value, const std::string& place) const;
    void applyTabOrder();
    // Ties controls to the labels that caption or describe them, once every
    // label is built.
    void applyCaptions();
    // Pairs the memos that name their partners, once every memo is built.
    void applyPairs();

    // A label named by a control, found when every control is built.
    struct Caption {
        TControl* control;
        bool describes;  // false: it names the control
        std::string label;
        std::string place;
    };

    // A memo that names the one it pairs with.
    struct Pairing {
        TMemo* memo;
        std::string partner;
        std::string place;
    };

    TForm& form_;
    const HandlerTable& handlers_;
    std::vector<Caption> captions_;
    std::vector<Pairing> pairings_;
};

}  // namespace toolkit
