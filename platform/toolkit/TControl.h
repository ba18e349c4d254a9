#pragma once
// What every control of a form has: a name, a place, a place in the Tab-key
// order, what assistive technology reads out for it, and a peer that shows
// it.

#include <string>

#include "Backend.h"
#include "TObject.h"

namespace toolkit {

class TForm;

class TControl : public TObject, protected PeerEvents {
public:
    TControl(TForm& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    TForm& owner() const { return owner_; }

    const Bounds& bounds() const { return bounds_; }
    virtual void setBounds(const Bounds& bounds);

    // -1 for a control that the Tab key passes by.
    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

    void setFocus() { peer().setFocus(); }
    bool focused() const { return peer().hasFocus(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // What assistive technology reads out for the control, with the blanks
    // at either end trimmed: its name (the caption of the label that names
    // it, else its own text) and its description.
    const std::string& accessibleName() const { return accessibleName_; }
    const std::string& accessibleDescription() const { return accessibleDescription_; }
    // A label names the control (TLabel::names): its caption is the
    // control's name from now on, whatever the control's own text.
    void setCaptionedName(std::string_view caption);
    void setAccessibleDescription(std::string_view description);

    // Whether the control takes the user's input: labels take none.
    virtual bool takesInput() const { return true; }

    virtual ControlPeer& peer() const = 0;

    // The form is shown at another scale; the control's text takes other
    // room than it did.
    virtual void scaleChanged() noexcept {}

protected:
    // The control's own text, as its name when no label captions it.
    void setOwnAccessibleName(std::string_view text);

    // Runs what an event of the user asks for inside the application's
    // guard, which reports whatever it raises.
    void runHandler(const std::function<void()>& handler) noexcept;
    // The guard reports what the peer could not handle, as any error.
    void peerFailed(std::exception_ptr error) noexcept override;

private:
    TForm& owner_;
    std::string name_;
    Bounds bounds_;
    int tabOrder_ = -1;
    bool enabled_ = true;
    std::string accessibleName_;
    std::string accessibleDescription_;
    bool captioned_ = false;  // a label names the control: its own text is not its name
};

}  // namespace toolkit
