#pragma once
// A window, built with all its controls from a stored description. It owns
// its controls; the program looks them up by name once, when it is built.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "TControl.h"
#include "platform/errors/Exception.h"

namespace toolkit {

class Backend;
class TApplication;

using EventHandler = std::variant<TNotifyEvent, TKeyPressEvent, TDragFilesEvent, TDropFilesEvent>;
// The form's handlers by the names that the description binds events to.
using HandlerTable = std::map<std::string, EventHandler, std::less<>>;

template <class Form>
EventHandler handler(Form* form, void (Form::*method)(TObject*)) {
    return TNotifyEvent([form, method](TObject* sender) { (form->*method)(sender); });
}

template <class Form>
EventHandler handler(Form* form, void (Form::*method)(TObject*, char32_t)) {
    return TKeyPressEvent([form, method](TObject* sender, char32_t key) { (form->*method)(sender, key); });
}

template <class Form>
EventHandler handler(Form* form, void (Form::*method)(TObject*, TObject*, const std::vector<std::string>&, bool&)) {
    return TDragFilesEvent([form, method](TObject* sender, TObject* target, const std::vector<std::string>& files,
                                          bool& accept) { (form->*method)(sender, target, files, accept); });
}

template <class Form>
EventHandler handler(Form* form, void (Form::*method)(TObject*, TObject*, const std::vector<std::string>&)) {
    return TDropFilesEvent([form, method](TObject* sender, TObject* target, const std::vector<std::string>& files) {
        (form->*method)(sender, target, files);
    });
}

class TForm : public TObject, protected PeerEvents {
public:
    // Builds the window and its controls from `description`, whose form
    // must be of kind `className`. Raises Exception, naming the place, for
    // a description that cannot be built: an unknown kind, property or
    // handler, or a value of the wrong sort.
    TForm(TApplication& application, std::string_view className, std::string_view description,
          const HandlerTable& handlers);
    ~TForm() override;

    TApplication& application() const { return application_; }
    // The backend that makes the peers of the form's controls.
    Backend& backend() const;
    // Runs the handling of an event of the form or of one of its controls
    // inside the application's guard, which reports whatever it raises.
    void guard(const std::function<void()>& handling) noexcept;
    // Whether background work holds the window: its controls take no input,
    // but those live during work, which stay enabled and take clicks (the
    // exit button, say).
    bool working() const;
    const std::vector<const TControl*>& liveDuringWork() const { return liveDuringWork_; }
    void setLiveDuringWork(std::vector<const TControl*> controls) { liveDuringWork_ = std::move(controls); }

    // The control of this kind and name; raises Exception when there is none.
    template <class Control>
    Control& find(std::string_view name) const {
        for (const auto& control : controls_)
            if (control->name() == name)
                if (auto* found = dynamic_cast<Control*>(control.get())) return *found;
        throw Exception("the window " + name_ + " has no control " + std::string(name) + " of the kind asked for");
    }

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<TControl>>& controls() const { return controls_; }
    // What the form's builder gives it, while the form is loading: its name
    // from the description, and each control it makes, in creation order.
    void setName(std::string_view name) { name_ = name; }
    void adopt(std::unique_ptr<TControl> control) { controls_.push_back(std::move(control)); }
    // True while the form is being built: no change event is raised then.
    bool loading() const { return loading_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string_view caption);

    TNotifyEvent OnActivate;
    // Files dragged from other programs: a window with OnDropFiles takes
    // local files, and nothing else (no folder, no remote address, no data
    // that is no file); OnDragFilesOver may refuse them too. Both ask while
    // the files are dragged, and again when they are dropped.
    TDragFilesEvent OnDragFilesOver;
    TDropFilesEvent OnDropFiles;

    FormPeer& peer() const { return *peer_; }

private:
    void peerActivated() noexcept override;
    void peerCloseRequested() noexcept override;
    void peerScaleChanged() noexcept override;
    bool peerFilesDragged(const ControlPeer* target, const DraggedFiles& files) noexcept override;
    bool peerFilesDropped(const ControlPeer* target, const DraggedFiles& files) noexcept override;
    bool takesFiles(TObject* target, const DraggedFiles& files);
    // The control that `peer` shows; the form itself for null.
    TObject* objectOf(const ControlPeer* peer);

    TApplication& application_;
    std::unique_ptr<FormPeer> peer_;
    std::vector<std::unique_ptr<TControl>> controls_;  // in creation order
    std::vector<const TControl*> liveDuringWork_;      // of controls_
    std::string name_;
    std::string caption_;
    bool loading_ = true;
    bool activated_ = false;  // OnActivate runs at the first activation only
};

}  // namespace toolkit
