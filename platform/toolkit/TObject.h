#pragma once
// The root of the toolkit's components, and the kinds of event handlers.

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An event that carries nothing but the component it came from.
using TNotifyEvent = std::function<void(TObject* sender)>;
// A character key typed into a control, before the control takes it.
using TKeyPressEvent = std::function<void(TObject* sender, char32_t key)>;
// Local files dragged onto a window from another program, over `target` (one
// of its controls, or the window itself): `accept`, true on entry, says
// whether the window would take them if they were dropped there.
using TDragFilesEvent =
    std::function<void(TObject* sender, TObject* target, const std::vector<std::string>& files, bool& accept)>;
// The same files dropped there, once the window has taken them.
using TDropFilesEvent = std::function<void(TObject* sender, TObject* target, const std::vector<std::string>& files)>;

}  // namespace toolkit
