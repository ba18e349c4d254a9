// The program's start: the title, the main window, the event loop, the end.

#include "Unit1.h"
#include "ui/Embedded.h"

int main(int argc, char** argv) {
    toolkit::TApplication application(argc, argv);
    application.setTitle("Ровнемер");
    application.setIcon(embedded::mainIcon());
    application.createForm<TForm1>();
    application.run();
    application.halt(0);
}
