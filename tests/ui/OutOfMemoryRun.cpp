/*
 * Types two paths into the window, starts the comparison, and notes the error boxes and the length
 * of the panes; then does the same with two small files whose result is known. One window serves
 * both runs, so the second shows whether the first left it usable. The notes can be printed for a
 * parent process to match.
 */
#include "OutOfMemoryRun.h"

#include <cstdio>

#include "support/TempDir.h"

OutOfMemorySeen runTooLargeThenSmall(WindowDriver& window, const std::string& first, const std::string& second) {
    TempDir folder;
    const std::string small1 = folder.write("small1.txt", "same\r\nold\r\n");
    const std::string small2 = folder.write("small2.txt", "same\r\nnew\r\n");
    OutOfMemorySeen seen;
    window.type(first);
    window.press(Key::Enter);
    window.type(second);
    window.press(Key::Enter);
    window.press(Key::Enter);
    seen.boxes = window.takeErrorBoxes();
    seen.panesShown = window.lines("Memo1").size() <= 1 && window.lines("Memo2").size() <= 1;

    // End and then Shift+Home select the old path, so that typing replaces it instead of adding to
    // it.
    window.click("Edit1");
    window.press(Key::End);
    window.press(Key::Home, Shift);
    window.type(small1);
    window.press(Key::Enter);
    window.type(small2);
    window.press(Key::Enter);
    window.press(Key::Enter);
    // The files share their first line, so each pane must hold its second alone.
    seen.smallRunRight = window.takeErrorBoxes().empty() && window.text("Label6") == "2" &&
                         window.lines("Memo1") == std::vector<std::string>{"old"} &&
                         window.lines("Memo2") == std::vector<std::string>{"new"};
    return seen;
}

void reportSeen(const OutOfMemorySeen& seen, double idleSeconds) {
    for (const auto& box : seen.boxes) std::fprintf(stderr, "box: %s\n", box.text.c_str());
    std::fprintf(stderr, "boxes=%zu panes=%d small run=%d idle=%s\n", seen.boxes.size(), seen.panesShown,
                 seen.smallRunRight, idleSeconds < 0.1 ? "yes" : "no");
    std::fflush(stderr);
}
