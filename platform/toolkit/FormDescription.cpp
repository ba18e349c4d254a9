/*
 * Turns JSON text into a FormDescription. parseFormDescription() parses the text, has
 * readComponent() read the root as the form, then has it read each element of "controls" in order.
 * readComponent() passes property values to readValue(). Each helper gets the place it is reading,
 * so fail() can put it before the problem; the first problem ends the parse with an Exception.
 */
#include "FormDescription.h"

#include <nlohmann/json.hpp>

#include "platform/errors/Exception.h"

namespace toolkit {

namespace {

using Json = nlohmann::ordered_json;  // keeps the order of the file

[[noreturn]] void fail(const std::string& place, const std::string& problem) {
    throw Exception(place + ": " + problem);
}

// Fractional numbers, null and objects match no branch and fail, so properties nest one level at
// most. An empty array gives an empty list.
PropertyValue readValue(const Json& value, const std::string& place) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array()) {
        std::vector<std::string> lines;
        for (const Json& line : value) {
            if (!line.is_string()) fail(place, "a list may hold only texts");
            lines.push_back(line.get<std::string>());
        }
        return lines;
    }
    fail(place, "not an integer, a boolean, a text or a list of texts");
}

ComponentDescription readComponent(const Json& object, const std::string& place, bool isForm) {
    if (!object.is_object()) fail(place, "not an object");
    ComponentDescription component;
    component.place = place;
    for (const auto& [key, value] : object.items()) {
        const std::string keyPlace = place + ", " + key;
        if (key == "kind" || key == "name") {
            if (!value.is_string() || value.get<std::string>().empty()) fail(keyPlace, "must be a text");
            (key == "kind" ? component.kind : component.name) = value.get<std::string>();
        } else if (key == "controls") {
            // On the form the key is passed over here, because parseFormDescription() reads the
            // controls itself.
            if (!isForm) fail(keyPlace, "only the form holds controls");
        } else if (value.is_object()) {
            // An empty object adds no property.
            for (const auto& [inner, innerValue] : value.items())
                component.properties.push_back({key + "." + inner, readValue(innerValue, keyPlace + "." + inner)});
        } else {
            component.properties.push_back({key, readValue(value, keyPlace)});
        }
    }
    if (component.kind.empty()) fail(place, "has no kind");
    if (component.name.empty()) fail(place, "has no name");
    // Set only once the name is known: errors above say "control 2", while users of the result get
    // "control 2 (Label1)".
    component.place = place + " (" + component.name + ")";
    return component;
}

}  // namespace

FormDescription parseFormDescription(std::string_view text, std::string_view source) {
    const std::string where(source);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        fail(where, std::string("not valid JSON (") + error.what() + ")");
    }
    FormDescription description;
    description.form = readComponent(root, where + ", the form", true);
    // Looking up a key is valid here because readComponent() has already refused a root that is
    // not an object.
    const auto controls = root.find("controls");
    if (controls == root.end()) return description;
    if (!controls->is_array()) fail(where + ", controls", "not a list");
    for (std::size_t i = 0; i < controls->size(); ++i)
        description.controls.push_back(
            readComponent((*controls)[i], where + ", control " + std::to_string(i + 1), false));
    return description;
}

}  // namespace toolkit
