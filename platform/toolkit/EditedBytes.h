#pragma once
// The bytes of a text box's text after the user edited it. Code may put
// bytes into a box that are no UTF-8 (a file name on Linux); the box shows
// them as the panes do (DisplayText.h), and the user's edit changes only
// part of what it shows. What the edit left alone at either end keeps the
// bytes it stood for; what the user typed is UTF-8.

#include <string>
#include <string_view>

namespace toolkit {

// `setBytes`: what code set; `shownAs`: the box's text for it, in UTF-8;
// `shown`: the box's text now. Where the box did not show `setBytes` as
// the panes show bytes, the text now.
std::string editedBytes(std::string_view setBytes, std::string_view shownAs, std::string_view shown);

}  // namespace toolkit
