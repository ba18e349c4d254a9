#pragma once
// A backend that shows nothing and keeps what the toolkit tells its peers,
// for tests of the toolkit's and the window's logic that run on every
// system without a display. A program linked with it in place of a real
// backend gets it from createBackend(); recordingOf(application) gives it
// back. Each peer holds what it was told last, as plain fields, and the
// user's input is reported through its events as a real backend reports it
// (RecordedEdit::userTypes, RecordedButton::userClicks, ...).

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/Backend.h"

namespace toolkit {
class TApplication;
class TControl;
class TForm;
}  // namespace toolkit

namespace recording {

class RecordedForm;

// What every control's peer was told.
struct ControlState {
    ControlState(RecordedForm& form, toolkit::PeerEvents& events) : form(form), events(events) {}
    virtual ~ControlState() = default;

    RecordedForm& form;
    toolkit::PeerEvents& events;
    toolkit::Bounds bounds;
    bool focused = false;
    bool enabled = true;
    std::string accessibleName;
    std::string accessibleDescription;

    // The user puts the focus on the control: with the Tab key, say.
    void userFocuses(toolkit::FocusCause cause = toolkit::FocusCause::Keyboard);
};

// A peer of the kind `Peer` that keeps what ControlPeer is told.
template <class Peer>
class Recorded : public Peer, public ControlState {
public:
    using ControlState::ControlState;
    void setBounds(const toolkit::Bounds& value) override { bounds = value; }
    void setFocus() override { userFocuses(toolkit::FocusCause::Code); }
    bool hasFocus() const override { return focused; }
    void setEnabled(bool value) override { enabled = value; }
    void setAccessibleName(std::string_view name) override { accessibleName = name; }
    void setAccessibleDescription(std::string_view description) override { accessibleDescription = description; }
};

class RecordedLabel final : public Recorded<toolkit::LabelPeer> {
public:
    using Recorded::Recorded;
    // What a label's text takes in the recording's font: 7 pixels a
    // character (a UTF-8 sequence), 13 down.
    static toolkit::Size sizeOf(std::string_view text);

    void setText(std::string_view value) override;
    void setColor(const toolkit::Color& value) override { color = value; }
    toolkit::Size textSize(std::string_view value) const override { return sizeOf(value); }
    void setAccessibleRole(toolkit::AccessibleRole value) override { role = value; }
    void setLabelFor(toolkit::ControlPeer& control) override { labelFor = &control; }
    void announce(std::string_view details) override { announced.push_back({text, std::string(details)}); }

    struct Announcement {
        std::string text;
        std::string details;
        bool operator==(const Announcement&) const = default;
    };
    std::string text;
    std::vector<Announcement> announced;  // what was read out to a screen reader, in order
    int textsSet = 0;                     // how often the text was set: each would repaint the label
    std::optional<toolkit::Color> color;
    std::optional<toolkit::AccessibleRole> role;
    toolkit::ControlPeer* labelFor = nullptr;
};

class RecordedEdit final : public Recorded<toolkit::EditPeer> {
public:
    using Recorded::Recorded;
    std::string text() const override { return shown; }
    void setText(std::string_view value) override;
    void selectAll() override { selection = shown; }
    std::string selectedText() const override { return selection; }
    void setPathBox(bool on) override { pathBox = on; }

    // The user's typing: the whole text becomes `value`, and the edit is
    // reported; then each character's key, as a keyboard reports it.
    void userTypes(std::string_view value);
    void userPresses(char32_t key) { events.peerKeyPressed(key); }

    std::string shown;
    std::string selection;
    bool pathBox = false;
};

class RecordedMemo final : public Recorded<toolkit::MemoPeer> {
public:
    using Recorded::Recorded;
    void setReadOnly(bool value) override { readOnly = value; }
    void setScrollBars(toolkit::ScrollBars value) override { scrollBars = value; }
    void setCursor(toolkit::Cursor value) override { cursor = value; }
    void clear() override;
    void appendLines(toolkit::LineStore&& lines) override;
    std::size_t lineCount() const override { return lines.size(); }
    std::string line(std::size_t index) const override { return index < lines.size() ? lines[index] : std::string(); }
    void pairWith(toolkit::MemoPeer& other) override { partner = &other; }
    void appendMarks(toolkit::PairMarks&& more) override;

    bool readOnly = false;
    toolkit::MemoPeer* partner = nullptr;
    toolkit::PairMarks marks;  // of the pairs, as handed to this memo; emptied with the lines
    std::optional<toolkit::ScrollBars> scrollBars;
    std::optional<toolkit::Cursor> cursor;
    std::vector<std::string> lines;
    int clears = 0;  // how often the memo was emptied
};

class RecordedButton final : public Recorded<toolkit::ButtonPeer> {
public:
    using Recorded::Recorded;
    void setText(std::string_view value) override { text = value; }
    void userClicks() { events.peerClicked(); }

    std::string text;
};

class RecordedCheckBox final : public Recorded<toolkit::CheckBoxPeer> {
public:
    using Recorded::Recorded;
    void setText(std::string_view value) override { text = value; }
    void setChecked(bool value) override { isChecked = value; }
    bool checked() const override { return isChecked; }
    // A click toggles the box, as the system's does, and is reported.
    void userClicks();

    std::string text;
    bool isChecked = false;
};

class RecordedForm final : public toolkit::FormPeer {
public:
    explicit RecordedForm(toolkit::PeerEvents& events) : events(events) {}
    void setCaption(std::string_view value) override { caption = value; }
    void setBounds(const toolkit::Bounds& value) override { bounds = value; }
    void setColor(const toolkit::Color& value) override { color = value; }
    void setFont(const toolkit::FontDescription& value) override { font = value; }
    void setTabOrder(const std::vector<toolkit::ControlPeer*>& controls) override { tabOrder = controls; }
    void show(toolkit::ShowCommand how) override { shown = how; }
    void hide() override { shown.reset(); }
    void setBusy(bool value) override { busy = value; }
    void setAcceptsFiles(bool value) override { acceptsFiles = value; }

    // The window becomes the active one, as at its first showing.
    void userActivates() { events.peerActivated(); }

    toolkit::PeerEvents& events;
    std::string caption;
    toolkit::Bounds bounds;
    std::optional<toolkit::Color> color;
    std::optional<toolkit::FontDescription> font;
    std::vector<toolkit::ControlPeer*> tabOrder;
    std::optional<toolkit::ShowCommand> shown;
    bool busy = false;
    bool acceptsFiles = false;
    std::vector<ControlState*> controls;  // in creation order
};

struct ShownBox {
    std::string text;
    std::string caption;
    toolkit::FormPeer* owner;
};

class RecordedApplication final : public toolkit::ApplicationPeer {
public:
    void setTitle(std::string_view value) override { title = value; }
    void setIcon(const std::vector<std::string_view>& images) override { icons.assign(images.begin(), images.end()); }
    toolkit::ShowCommand startupShowCommand() const override { return toolkit::ShowCommand::Normal; }
    // There are no events but those a test reports: the loop ends at once.
    void runEventLoop() override {}
    void quit() override { quitAsked = true; }
    void releaseMouseCapture() override { ++captureReleases; }
    // Kept, and dismissed at once.
    void showErrorBox(std::string_view text, std::string_view caption, toolkit::FormPeer* owner) override {
        boxes.push_back({std::string(text), std::string(caption), owner});
    }
    // Polls the wait on this thread until it is over, sooner when woken.
    void runResponsiveWait(toolkit::ResponsiveWait& wait) override;
    void wake() noexcept override;

    std::string title;
    std::vector<std::string> icons;  // the window icon's images, each a PNG file
    bool quitAsked = false;
    int captureReleases = 0;
    std::vector<ShownBox> boxes;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeDue_ = false;
};

class RecordingBackend final : public toolkit::Backend {
public:
    std::unique_ptr<toolkit::ApplicationPeer> createApplication() override;
    std::unique_ptr<toolkit::FormPeer> createForm(toolkit::PeerEvents& events) override;
    std::unique_ptr<toolkit::LabelPeer> createLabel(toolkit::FormPeer& form, toolkit::PeerEvents& events) override;
    std::unique_ptr<toolkit::EditPeer> createEdit(toolkit::FormPeer& form, toolkit::PeerEvents& events) override;
    std::unique_ptr<toolkit::MemoPeer> createMemo(toolkit::FormPeer& form, toolkit::PeerEvents& events) override;
    std::unique_ptr<toolkit::ButtonPeer> createButton(toolkit::FormPeer& form, toolkit::PeerEvents& events) override;
    std::unique_ptr<toolkit::CheckBoxPeer> createCheckBox(toolkit::FormPeer& form,
                                                          toolkit::PeerEvents& events) override;
};

// The recording behind an application made with this backend.
RecordingBackend& recordingOf(const toolkit::TApplication& application);
RecordedApplication& recordedApplication(const toolkit::TApplication& application);
RecordedForm& recorded(const toolkit::TForm& form);
// The peer of a component, of the kind it is: recorded<RecordedMemo>(memo).
template <class Peer = ControlState>
Peer& recorded(const toolkit::TControl& control);

}  // namespace recording

// ---- Inline

#include "platform/toolkit/TControl.h"

template <class Peer>
Peer& recording::recorded(const toolkit::TControl& control) {
    return dynamic_cast<Peer&>(control.peer());
}
