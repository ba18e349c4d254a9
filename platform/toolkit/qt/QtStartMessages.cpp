// What the program tells before, or instead of, its window on Linux: on the
// standard output and error, and a problem in a box too where a person
// started it from a desktop, which writes the standard error to a log.

#include <QApplication>
#include <QMessageBox>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QtControls.h"
#include "platform/errors/Exception.h"
#include "platform/toolkit/Backend.h"
#include "platform/toolkit/Console.h"

namespace toolkit {

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether Qt's platform `name` (without its ":options") can start: the X
// and Wayland ones need their display; the others (offscreen, minimal, a
// frame buffer) draw where no display is needed.
bool platformCanStart(std::string_view name, bool displayGiven) {
    name = name.substr(0, name.find(':'));
    if (name == "xcb") return displayGiven || isSet("DISPLAY");
    if (name.substr(0, 7) == "wayland") return isSet("WAYLAND_DISPLAY");
    return true;
}

// Qt's platforms that show nothing a person sees.
bool showsNothing(const QString& platform) {
    return platform == "offscreen" || platform == "minimal" || platform == "minimalegl";
}

// Writes all of `text`; false, after saying why on the standard error where
// that is not the stream that failed, when it cannot.
bool writeAll(std::string_view text, ConsoleStream stream) {
    try {
        writeToConsole(stream, text);
        return true;
    } catch (const Exception& error) {
        if (stream != ConsoleStream::Errors) tellOnStandardError("rovnemer: " + error.message() + "\n");
    }
    return false;
}

}  // namespace

bool toolkitCanStart(int argc, char** argv) {
    // Qt takes its options before the first "--", with one dash or two.
    std::string platform = isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    bool displayGiven = false;
    for (int i = 1; i + 1 < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string_view option = argv[i];
        if (option.substr(0, 2) == "--") option.remove_prefix(1);
        if (option == "-platform") {
            platform = argv[++i];
        } else if (option == "-display") {
            displayGiven = true;
            ++i;
        }
    }
    if (platform.empty()) return displayGiven || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    // A list of platforms to try in turn: "wayland;xcb".
    for (std::size_t start = 0; start <= platform.size();) {
        const std::size_t end = std::min(platform.find(';', start), platform.size());
        if (end > start && platformCanStart(std::string_view(platform).substr(start, end - start), displayGiven))
            return true;
        start = end + 1;
    }
    return false;
}

bool tellAtStart(std::string_view text, StartMessage kind, std::string_view caption) {
    if (kind == StartMessage::Information) return writeAll(text, ConsoleStream::Output);
    const bool written = writeAll(text, ConsoleStream::Errors);
    if (!qApp || showsNothing(QGuiApplication::platformName()) || ::isatty(STDERR_FILENO)) return written;
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    QMessageBox box(QMessageBox::Critical, qt::toQString(caption), qt::toQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return true;
}

}  // namespace toolkit
