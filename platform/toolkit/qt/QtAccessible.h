#pragma once
// What assistive technology sees of the Qt peers where Qt's own view of
// their widgets falls short: the form is a window, a label is either a
// caption or the window's status, and a text pane is a multi-line text.

namespace toolkit::qt {

// Makes Qt ask these first for the interfaces of the peers' widgets. Called
// once, before any peer is made.
void installAccessibleInterfaces();

}  // namespace toolkit::qt
