/*
 * Stands in for a real windowing backend: the peers keep what the program sets in plain fields,
 * where a test can read it. The `user...` methods play the user's part by changing that state
 * first and then raising the event, so that handlers find the new state. Controls are made through
 * one template that also lists them in their form, and the functions at the end lead from a
 * toolkit object back to its recording.
 */
#include "RecordingBackend.h"

#include <chrono>
#include <memory>

#include "platform/toolkit/TApplication.h"

namespace recording {

void ControlState::userFocuses(toolkit::FocusCause cause) {
    // Clears the flag on the form's other controls in the same pass, so that at most one of them
    // is focused when the event is raised.
    for (ControlState* control : form.controls) control->focused = control == this;
    events.peerFocusEntered(cause);
}

toolkit::Size RecordedLabel::sizeOf(std::string_view text) {
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "Яa" has three
    // bytes but two characters, so it measures 14 by 13.
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
    return {7 * characters, 13};
}

void RecordedLabel::setText(std::string_view value) {
    text = value;
    // Counts each call, even one that sets the same text again.
    ++textsSet;
}

// Raises no event, unlike `userTypes`: a change made by the program is not reported back to it as
// an edit.
void RecordedEdit::setText(std::string_view value) {
    shown = value;
    selection.clear();
}

void RecordedEdit::userTypes(std::string_view value) {
    shown = value;
    selection.clear();
    events.peerTextEdited();
}

void RecordedMemo::clear() {
    lines.clear();
    marks.clear();
    ++clears;
}

void RecordedMemo::appendMarks(toolkit::PairMarks&& more) { marks.append(std::move(more)); }

void RecordedMemo::appendLines(toolkit::LineStore&& taken) {
    // Adds after the lines already there, so a text may arrive in several portions.
    for (std::size_t i = 0; i < taken.size(); ++i) lines.emplace_back(taken[i]);
}

void RecordedCheckBox::userClicks() {
    isChecked = !isChecked;
    events.peerClicked();
}

void RecordedApplication::runResponsiveWait(toolkit::ResponsiveWait& wait) {
    while (!wait.finished()) {
        wait.poll();
        std::unique_lock lock(mutex_);
        // The flag keeps a `wake` that comes between the poll and this wait from being lost: the
        // condition then holds at once. Several wakes before it is reset lead to a single further
        // poll. Without a wake, the next poll comes after about 50 ms.
        woken_.wait_for(lock, std::chrono::milliseconds(50), [this] { return wakeDue_; });
        wakeDue_ = false;
    }
}

void RecordedApplication::wake() noexcept {
    {
        // The flag changes under the mutex that the waiting thread checks it with. The lock is
        // released before the notification, so the woken thread needn't wait for it.
        const std::lock_guard lock(mutex_);
        wakeDue_ = true;
    }
    woken_.notify_one();
}

namespace {

template <class Peer>
std::unique_ptr<Peer> madeFor(toolkit::FormPeer& form, toolkit::PeerEvents& events) {
    // The cast is unchecked, so the form must be one that this backend created.
    auto& owner = static_cast<RecordedForm&>(form);
    auto peer = std::make_unique<Peer>(owner, events);
    // The form gets a plain pointer while the caller owns the peer, and `controls` lists the peers
    // in the order they were made.
    owner.controls.push_back(peer.get());
    return peer;
}

}  // namespace

std::unique_ptr<toolkit::ApplicationPeer> RecordingBackend::createApplication() {
    return std::make_unique<RecordedApplication>();
}

std::unique_ptr<toolkit::FormPeer> RecordingBackend::createForm(toolkit::PeerEvents& events) {
    return std::make_unique<RecordedForm>(events);
}

std::unique_ptr<toolkit::LabelPeer> RecordingBackend::createLabel(toolkit::FormPeer& form,
                                                                  toolkit::PeerEvents& events) {
    return madeFor<RecordedLabel>(form, events);
}

std::unique_ptr<toolkit::EditPeer> RecordingBackend::createEdit(toolkit::FormPeer& form, toolkit::PeerEvents& events) {
    return madeFor<RecordedEdit>(form, events);
}

std::unique_ptr<toolkit::MemoPeer> RecordingBackend::createMemo(toolkit::FormPeer& form, toolkit::PeerEvents& events) {
    return madeFor<RecordedMemo>(form, events);
}

std::unique_ptr<toolkit::ButtonPeer> RecordingBackend::createButton(toolkit::FormPeer& form,
                                                                    toolkit::PeerEvents& events) {
    return madeFor<RecordedButton>(form, events);
}

std::unique_ptr<toolkit::CheckBoxPeer> RecordingBackend::createCheckBox(toolkit::FormPeer& form,
                                                                        toolkit::PeerEvents& events) {
    return madeFor<RecordedCheckBox>(form, events);
}

// Casting to a reference throws std::bad_cast when the application runs on another backend, so a
// wrong setup fails here. The two functions below do the same.
RecordingBackend& recordingOf(const toolkit::TApplication& application) {
    return dynamic_cast<RecordingBackend&>(application.backend());
}

RecordedApplication& recordedApplication(const toolkit::TApplication& application) {
    return dynamic_cast<RecordedApplication&>(application.peer());
}

RecordedForm& recorded(const toolkit::TForm& form) { return dynamic_cast<RecordedForm&>(form.peer()); }

}  // namespace recording

// A program linked with the recording has it for its backend.
std::unique_ptr<toolkit::Backend> toolkit::createBackend(int&, char**) {
    return std::make_unique<recording::RecordingBackend>();
}
