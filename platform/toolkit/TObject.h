#pragma once
// The root of the toolkit's components, and the kinds of event handlers.

#include <functional>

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

}  // namespace toolkit
