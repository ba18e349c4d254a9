/*
 * Runs the measured command in a process group of its own, ends that whole group, and types the
 * second path with a pause before each key.
 */
#include "ProgramUnderTest.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

pid_t startCommand(char** command) {
    const pid_t child = fork();
    if (child < 0) fail("cannot start the command");
    if (child == 0) {
        setpgid(0, 0);
        execvp(command[0], command);
        _exit(127);
    }
    // Set on both sides of the fork, so the group exists whichever process runs first.
    setpgid(child, child);
    return child;
}

void endCommand(pid_t child) {
    kill(-child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        usleep(20'000);
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
}

void typeSecondPath(Display& display) {
    display.focus();
    for (const xcb_keysym_t keysym :
         {0xff57u /* End */, 0xff08u /* BackSpace */, xcb_keysym_t{'b'}, 0xff0du /* Return */}) {
        display.pump(kKeyGap);
        display.key(keysym);
    }
}

}  // namespace bench
