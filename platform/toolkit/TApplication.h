#pragma once
// The application object: the program's title, icon and main window, the
// event loop, the guard around every event, the error box, and the end.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Backend.h"
#include "BackgroundWork.h"
#include "ErrorBoxText.h"
#include "TForm.h"

namespace toolkit {

class TApplication {
public:
    // Starts the toolkit; argc and argv may be read by its backend.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string_view title);
    void setIcon(const std::vector<std::string_view>& images) { peer_->setIcon(images); }

    // Creates the main window, owned by the application. When it cannot be
    // built, a last-resort box captioned "Application Error" says why and
    // the program ends with exit code 1.
    template <class Form>
    Form& createForm() {
        try {
            auto form = std::make_unique<Form>(*this);
            Form& created = *form;
            mainForm_ = std::move(form);
            return created;
        } catch (const std::exception& error) {
            failStartUp(error);
        }
    }

    // Shows the main window as the start-up show command asks and takes
    // events until the quit request comes.
    void run();
    // Asks the event loop to end once the current event is handled; while
    // background work runs, ends the program at once, as halt(0) does.
    void quit();
    // Destroys the main window and ends the process at once. While
    // background work runs, whose thread may still use the window's data,
    // the window is hidden, not destroyed.
    [[noreturn]] void halt(int exitCode);

    // Runs `job` on a thread of its own while the main window stays alive
    // (BackgroundWork.h), and returns when it is over: true when it ended,
    // false when it was given up at its time bound. Raises what it raised,
    // or EAbort when the user stopped it. The job is shared with its
    // thread, which keeps it while it runs, also after the work is given up.
    bool runInBackground(std::shared_ptr<BackgroundJob> job, const BackgroundWorkSettings& settings);
    bool working() const { return working_; }

    // Runs the handling of one event. What escapes it goes to reportError,
    // and the event counts as handled: nothing leaves the guard.
    void guard(const std::function<void()>& handling) noexcept;
    // Cancels the mouse capture; shows the error box for every error but
    // the silent EAbort.
    void reportError(const std::exception& error) noexcept;

    Backend& backend() const { return *backend_; }
    ApplicationPeer& peer() const { return *peer_; }

private:
    [[noreturn]] void failStartUp(const std::exception& error) noexcept;

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<ApplicationPeer> peer_;
    std::unique_ptr<TForm> mainForm_;
    std::string title_;
    bool working_ = false;  // background work runs
};

}  // namespace toolkit
