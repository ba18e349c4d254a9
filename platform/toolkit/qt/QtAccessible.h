#pragma once
// What assistive technology sees of the Qt peers where Qt's own view of
// their widgets falls short: the form is a window, a label is either a
// caption or the window's status (a live region, whose changes it tells),
// and a text pane is a multi-line text.

namespace toolkit::qt {

// Makes Qt ask these first for the interfaces of the peers' widgets, and
// answers AT-SPI where Qt cannot (AtSpiExtras.h). Called once, before any
// peer is made.
void installAccessibleInterfaces();

}  // namespace toolkit::qt
