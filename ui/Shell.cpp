/*
 * Sets the application's title and icon, then creates the main window and leaves it the start
 * paths, which it takes once activated.
 */
#include "Shell.h"

#include "ui/Embedded.h"

TForm1& startUp(toolkit::TApplication& application, std::vector<std::string> startPaths) {
    application.setTitle(kTitle);
    application.setIcon({embedded::mainIcon16(), embedded::mainIcon24(), embedded::mainIcon32(), embedded::mainIcon48(),
                         embedded::mainIcon64(), embedded::mainIcon128(), embedded::mainIcon256()});
    TForm1& form = application.createForm<TForm1>();
    form.setStartPaths(std::move(startPaths));
    return form;
}
