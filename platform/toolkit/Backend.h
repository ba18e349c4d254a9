#pragma once
// What a backend (Qt on Linux, the system's own controls on Windows) gives
// the toolkit: a peer for each component, which shows it and reports what
// the user does. Components keep the behaviour; peers only show and report.
// No type of a backend appears here.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/text/LineStore.h"
#include "platform/toolkit/text/PairMarks.h"
#include "Types.h"

namespace toolkit {

// What a peer reports, to the component it belongs to. Every report comes on
// the user-interface thread, from inside the backend's event handling, and
// none may throw: components run the program's handlers inside the
// application's guard.
class ControlPeer;

class PeerEvents {
public:
    virtual void peerTextEdited() noexcept {}  // the user changed the text
    // The user chose a suggested path: the box's whole new text, in bytes.
    virtual void peerPathChosen(std::string_view /*text*/) noexcept {}
    // The user asked for the Open dialog of a path box.
    virtual void peerFileAsked() noexcept {}
    virtual void peerKeyPressed(char32_t /*key*/) noexcept {}  // a character key, before the control takes it
    virtual void peerFocusEntered(FocusCause /*cause*/) noexcept {}
    virtual void peerClicked() noexcept {}
    virtual void peerActivated() noexcept {}       // the window became the active one
    virtual void peerCloseRequested() noexcept {}  // the user asked the window to close
    // The window is shown at another scale (it moved to another screen):
    // text takes other room than it did.
    virtual void peerScaleChanged() noexcept {}
    // Files dragged over the window, over the control `target` (null: over
    // the window itself), and dropped there; each answers whether the window
    // takes them there.
    virtual bool peerFilesDragged(const ControlPeer* /*target*/, const DraggedFiles& /*files*/) noexcept {
        return false;
    }
    virtual bool peerFilesDropped(const ControlPeer* /*target*/, const DraggedFiles& /*files*/) noexcept {
        return false;
    }
    // The peer could not handle an event (out of memory, say); it has gone
    // on with what it could do, and reports this from the event loop.
    virtual void peerFailed(std::exception_ptr /*error*/) noexcept {}

protected:
    ~PeerEvents() = default;
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void setBounds(const Bounds& bounds) = 0;
    // Gives the control the focus; it reports FocusCause::Code.
    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;
    // A disabled control looks so and takes no input.
    virtual void setEnabled(bool enabled) = 0;
    // What assistive technology reads out for the control.
    virtual void setAccessibleName(std::string_view name) = 0;
    virtual void setAccessibleDescription(std::string_view description) = 0;
};

class LabelPeer : public ControlPeer {
public:
    virtual void setText(std::string_view text) = 0;
    virtual void setColor(const Color& color) = 0;
    // The room that `text` takes in the label's font, on one line.
    virtual Size textSize(std::string_view text) const = 0;
    virtual void setAccessibleRole(AccessibleRole role) = 0;
    // The label is the caption of `control`, for assistive technology that
    // relates the two.
    virtual void setLabelFor(ControlPeer& control) = 0;
    // The window's status tells assistive technology to read its text out,
    // as a polite live region's change; where readers present no live
    // region (Orca outside web pages), as a notification of the text with
    // `details` after it.
    virtual void announce(std::string_view details) = 0;
};

// Where a path box's Open dialog opens for the box's text: the folder that
// the text names, else the folder it is in; none when neither is there. It
// looks at the disk, which may be slow or not answer at all, so it is called
// on a thread of its own, and keeps nothing of the peer.
using FolderLookup = std::function<std::optional<std::string>(const std::string& text)>;

// Setting the text reports nothing back: peerTextEdited is for the user's edits.
class EditPeer : public ControlPeer {
public:
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    virtual void selectAll() = 0;
    virtual std::string selectedText() const = 0;

    // A path box lists suggestions under itself while the user types
    // (suggestPaths), reports the one chosen (peerPathChosen), and offers
    // the system's Open dialog: Ctrl+O and the first item of its context
    // menu report peerFileAsked. A peer without these offers none of it.
    virtual void setPathBox(bool /*on*/) {}
    // The user changed the text to `text`, in bytes: the list follows it.
    virtual void suggestPaths(std::string_view /*text*/) {}
    // What the list shows, in bytes; none while it is closed.
    virtual std::vector<std::string> suggestions() const { return {}; }
    // How the folder of the Open dialog is found, on this system.
    virtual FolderLookup folderLookup() const { return nullptr; }
    // The system's Open dialog, for opening files only, at `folder` where
    // one is given. The path of the file chosen; none when it was cancelled.
    virtual std::optional<std::string> askForFile(const std::optional<std::string>& /*folder*/) { return std::nullopt; }
};

class MemoPeer : public ControlPeer {
public:
    virtual void setReadOnly(bool readOnly) = 0;
    // A memo with a horizontal scroll bar does not wrap its lines; any other wraps them.
    virtual void setScrollBars(ScrollBars scrollBars) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    virtual void clear() = 0;
    // Takes the lines over: a peer that keeps lines as they are can keep
    // these without a copy.
    virtual void appendLines(LineStore&& lines) = 0;
    virtual std::size_t lineCount() const = 0;
    virtual std::string line(std::size_t index) const = 0;
    // Line k of this memo and line k of `partner`, a memo of the same
    // backend, are one pair from now on: both show the marks of where their
    // pairs differ, which clearing either forgets, and move together, as
    // pane::Editor::pairWith tells.
    virtual void pairWith(MemoPeer& partner) = 0;
    // The marks of the pairs after those given so far, for both memos of
    // the pair; a memo of none shows none.
    virtual void appendMarks(PairMarks&& marks) = 0;
};

class ButtonPeer : public ControlPeer {
public:
    virtual void setText(std::string_view text) = 0;
};

class CheckBoxPeer : public ControlPeer {
public:
    virtual void setText(std::string_view text) = 0;
    virtual void setChecked(bool checked) = 0;
    virtual bool checked() const = 0;
};

class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual void setCaption(std::string_view caption) = 0;
    // The window's outer place and size, frame and caption included.
    virtual void setBounds(const Bounds& bounds) = 0;
    virtual void setColor(const Color& color) = 0;
    virtual void setFont(const FontDescription& font) = 0;
    // Tab and Shift+Tab walk the controls in this order.
    virtual void setTabOrder(const std::vector<ControlPeer*>& controls) = 0;
    virtual void show(ShowCommand how) = 0;
    virtual void hide() = 0;
    // While the window is busy, the mouse shows the busy cursor over it and
    // no control has the focus; afterwards the control that had it has it
    // again, as when the window takes the activation back.
    virtual void setBusy(bool busy) = 0;
    // Whether files dragged from other programs may be dropped on the
    // window; the form reports them as they come (peerFilesDragged,
    // peerFilesDropped) and decides.
    virtual void setAcceptsFiles(bool accepts) = 0;
};

// Work on another thread that the window's thread waits for while staying
// alive: the peer's side of it (BackgroundWork.h has the program's side).
class ResponsiveWait {
public:
    // True once the work is over and everything it handed over has run.
    virtual bool finished() const noexcept = 0;
    // Whether the windows may paint. Not while the work is still short, so
    // that short work looks as if it ended at once.
    virtual bool showing() const noexcept = 0;
    // Runs what the work handed over and whatever else is due. The peer
    // calls it soon after every wake() and otherwise every 50 ms or so.
    virtual void poll() noexcept = 0;
    // The user pressed Escape.
    virtual void stopAsked() noexcept = 0;
    // Whether the control takes clicks while the work lasts.
    virtual bool takesInput(const ControlPeer& control) const noexcept = 0;

protected:
    ~ResponsiveWait() = default;
};

class ApplicationPeer {
public:
    virtual ~ApplicationPeer() = default;
    virtual void setTitle(std::string_view title) = 0;
    // The program's icon, as images of it at several sizes, each the bytes
    // of a PNG file.
    virtual void setIcon(const std::vector<std::string_view>& images) = 0;
    virtual ShowCommand startupShowCommand() const = 0;
    // Takes events and hands them to their windows until quit() is called.
    virtual void runEventLoop() = 0;
    virtual void quit() = 0;
    virtual void releaseMouseCapture() = 0;
    // A modal box with the stop icon and one OK button, owned by `owner`
    // (null: by nothing); returns when it is dismissed.
    virtual void showErrorBox(std::string_view text, std::string_view caption, FormPeer* owner) = 0;
    // Handles the program's events, as the event loop does, until
    // wait.finished(), and keeps the windows answering the system. While
    // the work is short (not wait.showing()), the user's input stays where
    // the system queued it, to be handled after the wait in its order; once
    // it shows, the wait takes none of it but these: Escape, which goes to
    // wait.stopAsked(); clicks on controls that wait.takesInput(); and what
    // closes, moves or sizes a window.
    virtual void runResponsiveWait(ResponsiveWait& wait) = 0;
    // From any thread: the running wait polls soon.
    virtual void wake() noexcept = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<ApplicationPeer> createApplication() = 0;
    virtual std::unique_ptr<FormPeer> createForm(PeerEvents& events) = 0;
    virtual std::unique_ptr<LabelPeer> createLabel(FormPeer& form, PeerEvents& events) = 0;
    virtual std::unique_ptr<EditPeer> createEdit(FormPeer& form, PeerEvents& events) = 0;
    virtual std::unique_ptr<MemoPeer> createMemo(FormPeer& form, PeerEvents& events) = 0;
    virtual std::unique_ptr<ButtonPeer> createButton(FormPeer& form, PeerEvents& events) = 0;
    virtual std::unique_ptr<CheckBoxPeer> createCheckBox(FormPeer& form, PeerEvents& events) = 0;
};

// What the process must be before anything else of it runs: the program's
// main calls it first thing. On Linux, the standard descriptors that the
// program was started without are opened on /dev/null, and every thread
// allocates from one heap; on Windows, every DLL loaded from then on is
// looked for in the system's folder alone, never in the program's own
// (where a planted one would be taken) nor in the current folder.
void prepareProcess();

// The backend that the program is linked with. Called once, after
// prepareProcess(); argc and argv may be read by it, and it takes its own
// options out of them.
std::unique_ptr<Backend> createBackend(int& argc, char** argv);

// The program's arguments after its name. On Windows they come from the
// system's wide command line, in UTF-8; elsewhere they are the bytes of argv
// as they stand, so that once the backend is made its own options are gone.
std::vector<std::string> programArguments(int argc, char** argv);

// Whether the toolkit can start where it is asked to: false only where it
// would need a display and none is there to connect to (Linux without an X
// or Wayland display for the platform it would take). Called before the
// backend is made.
bool toolkitCanStart(int argc, char** argv);

enum class StartMessage { Information, Problem };
// Tells the user something in place of starting the program, without any
// window of its own: on Windows in a message box with `caption`; elsewhere on
// the standard output, or the standard error for a problem, which is also
// shown in a box with `caption` when the toolkit has started on a display
// and the standard error is no terminal (a program started from a desktop
// writes it where nobody reads it). False when the text could not be told:
// it could not be written, or the box could not be shown.
bool tellAtStart(std::string_view text, StartMessage kind, std::string_view caption);

}  // namespace toolkit
