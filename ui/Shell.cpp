#include "Shell.h"

#include "ui/Embedded.h"

TForm1& startUp(toolkit::TApplication& application) {
    application.setTitle("Ровнемер");
    application.setIcon(embedded::mainIcon());
    return application.createForm<TForm1>();
}
