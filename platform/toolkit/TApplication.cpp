#include "TApplication.h"

#include <cstdio>
#include <cstdlib>

#include "WorkerThread.h"
#include "platform/errors/Exception.h"

namespace toolkit {

namespace {

// Ends the process at once: the windows are gone by then, and the system
// takes back everything else.
[[noreturn]] void endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : backend_(createBackend(argc, argv)), peer_(backend_->createApplication()) {}

TApplication::~TApplication() = default;

void TApplication::setTitle(std::string_view title) {
    title_ = title;
    peer_->setTitle(title);
}

void TApplication::run() {
    if (mainForm_) mainForm_->peer().show(peer_->startupShowCommand());
    peer_->runEventLoop();
}

void TApplication::quit() {
    if (working_) halt(0);
    peer_->quit();
}

void TApplication::halt(int exitCode) {
    // A job starts only when there is a main window, so mainForm_ is not null here.
    if (working_) {
        mainForm_->peer().hide();
        endProcess(exitCode);
    }
    // endProcess runs no destructors, so the window has to be destroyed explicitly first.
    mainForm_.reset();
    endProcess(exitCode);
}

bool TApplication::runInBackground(std::shared_ptr<BackgroundJob> job, const BackgroundWorkSettings& settings) {
    if (working_ || !mainForm_) throw Exception("background work cannot start now");
    WorkerThread worker(*peer_, *mainForm_, std::move(job), settings);
    working_ = true;
    try {
        const bool ended = worker.run();
        working_ = false;
        return ended;
    } catch (...) {
        working_ = false;
        throw;
    }
}

void TApplication::guard(const std::function<void()>& handling) noexcept {
    try {
        handling();
    } catch (const std::exception& error) {
        reportError(error);
    } catch (...) {
        reportError(Exception("Unknown error"));
    }
}

void TApplication::reportError(const std::exception& error) noexcept {
    try {
        peer_->releaseMouseCapture();
        if (dynamic_cast<const EAbort*>(&error)) return;
        peer_->showErrorBox(errorBoxText(errorMessage(error)), title_, mainForm_ ? &mainForm_->peer() : nullptr);
    } catch (...) {
        // Showing the box failed (memory is gone): the event ends all the same.
    }
}

void TApplication::failStartUp(const std::exception& error) noexcept {
    try {
        peer_->showErrorBox(errorBoxText(errorMessage(error)), "Application Error", nullptr);
    } catch (...) {}
    endProcess(1);
}

}  // namespace toolkit
