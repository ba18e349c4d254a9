// The program's start: the title, the main window, the event loop, the end.

#include "Shell.h"

int main(int argc, char** argv) {
    toolkit::TApplication application(argc, argv);
    startUp(application);
    application.run();
    application.halt(0);
}
