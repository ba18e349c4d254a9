#pragma once
// A stored window description, read into plain structs. The description is
// JSON: an object for the form with its kind (the form's class), name and
// properties, and under "controls" an object for every control, in creation
// order, with its kind, name and properties. A property is an integer, a
// boolean, a text, a list of texts, or an object of those (a property
// "Font": {"Name": ...} becomes "Font.Name"). Properties named On... bind an
// event to a handler by the handler's name.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace toolkit {

using PropertyValue = std::variant<std::int64_t, bool, std::string, std::vector<std::string>>;

struct PropertyDescription {
    std::string name;  // "Left", "Font.Height", "OnClick"
    PropertyValue value;
};

struct ComponentDescription {
    std::string kind;   // "TLabel"; for the form, its class
    std::string name;   // "Label1"
    std::string place;  // where it stands in the description, for messages
    std::vector<PropertyDescription> properties;
};

struct FormDescription {
    ComponentDescription form;
    std::vector<ComponentDescription> controls;
};

// Raises Exception, naming the place, for text that is no such description.
FormDescription parseFormDescription(std::string_view text, std::string_view source);

}  // namespace toolkit
