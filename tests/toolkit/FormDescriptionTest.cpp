// Reading window descriptions.

#include <gtest/gtest.h>

#include "platform/errors/Exception.h"
#include "platform/toolkit/FormDescription.h"

using toolkit::parseFormDescription;

// Keys become properties in the order of the text, and a nested object is flattened into dotted
// names. Caption, Font.Name and Font.Height make the three properties counted here; kind, name and
// controls are kept apart and do not count.
TEST(FormDescription, ReadsKindsNamesAndPropertiesInTheirOrder) {
    const auto description = parseFormDescription(
        R"({"kind": "TForm9", "name": "Form9", "Caption": "Окно", "Font": {"Name": "Face", "Height": -11},
            "controls": [{"kind": "TMemo", "name": "Memo1", "ReadOnly": true, "Lines": ["a", "b"], "Left": 3}]})",
        "test");
    EXPECT_EQ(description.form.kind, "TForm9");
    EXPECT_EQ(description.form.name, "Form9");
    // An ASSERT stops the test here, since the lines below index the properties and would read
    // past the end of a shorter list.
    ASSERT_EQ(description.form.properties.size(), 3u);
    EXPECT_EQ(description.form.properties[0].name, "Caption");
    EXPECT_EQ(std::get<std::string>(description.form.properties[0].value), "Окно");
    EXPECT_EQ(description.form.properties[1].name, "Font.Name");
    EXPECT_EQ(std::get<std::int64_t>(description.form.properties[2].value), -11);
    ASSERT_EQ(description.controls.size(), 1u);
    const auto& memo = description.controls[0];
    // The place is built from the caller's label, the control's number counted from one, and its
    // name in brackets, so index 0 reads as control 1.
    EXPECT_EQ(memo.place, "test, control 1 (Memo1)");
    EXPECT_EQ(memo.properties[0].name, "ReadOnly");
    EXPECT_TRUE(std::get<bool>(memo.properties[0].value));
    EXPECT_EQ(std::get<std::vector<std::string>>(memo.properties[1].value), (std::vector<std::string>{"a", "b"}));
}

TEST(FormDescription, ProblemsNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"kind": "TForm1", "name": "F", )", "test: not valid JSON"},
        {R"([1, 2])", "test, the form: not an object"},
        {R"({"name": "F"})", "test, the form: has no kind"},
        {R"({"kind": "TForm1"})", "test, the form: has no name"},
        {R"({"kind": "TForm1", "name": "F", "Left": 1.5})", "test, the form, Left: not an integer"},
        {R"({"kind": "TForm1", "name": "F", "controls": {}})", "test, controls: not a list"},
        {R"({"kind": "TForm1", "name": "F", "controls": [{"kind": "TLabel"}]})", "test, control 1: has no name"},
        {R"({"kind": "TForm1", "name": "F", "controls": [{"kind": "TMemo", "name": "M", "Lines": [1]}]})",
         "test, control 1, Lines: a list may hold only texts"},
        {R"({"kind": "TForm1", "name": "F", "controls": [{"kind": "TLabel", "name": "L", "controls": []}]})",
         "test, control 1, controls: only the form holds controls"},
    };
    // The label "test" passed to the parser is what each expected problem begins with.
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        try {
            parseFormDescription(text, "test");
            // Without this line a faulty text that parses without complaint would pass unnoticed,
            // as the check on the message stands in the catch block.
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            // rfind with position 0 matches only at the very start, so the message must begin with
            // the problem but may go on with more detail.
            EXPECT_EQ(error.message().rfind(problem, 0), 0u) << error.message();
        }
    }
}
