#pragma once
// What every control of a form has: a name, a place, a place in the Tab-key
// order, and a peer that shows it.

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

    virtual ControlPeer& peer() const = 0;

protected:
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
};

}  // namespace toolkit
