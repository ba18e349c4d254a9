#pragma once
// What every control of a form has: a name, a place, a place in the Tab-key
// order, what assistive technology reads out for it, and a peer that shows
// it.

#include <string>

#include "Backend.h"
#include "TObject.h"

namespace toolkit {

class TForm;
class TLabel;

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
    // The name that assistive technology reads out: the caption of the
    // label that captions the control, else the control's own text, with
    // the blanks at either end trimmed.
    std::string accessibleName() const;
    // The caption of the label that describes the control, trimmed.
    std::string accessibleDescription() const;
    // The label stays the control's caption or description for as long as
    // both live (they are the same form's); its caption changes follow.
    void setLabelledBy(TLabel& label);
    void setDescribedBy(TLabel& label);
    // The label's caption changed: the peer reads the new text out.
    void captionChanged(const TLabel& label);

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
    std::string ownAccessibleName_;
    const TLabel* labelledBy_ = nullptr;   // null: the control names itself
    const TLabel* describedBy_ = nullptr;  // null: no description
};

}  // namespace toolkit
