#include "Shell.h"

#include "ui/Embedded.h"

TForm1& startUp(toolkit::TApplication& application, std::vector<std::string> startPaths) {
    application.setTitle(kTitle);
    application.setIcon(embedded::mainIcon());
    TForm1& form = application.createForm<TForm1>();
    form.setStartPaths(std::move(startPaths));
    return form;
}
