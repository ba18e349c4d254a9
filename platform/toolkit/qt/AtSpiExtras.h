#pragma once
// What AT-SPI asks of the window that this Qt's bridge cannot say, its
// accessibility interfaces having no words for it: that the window's
// status is a polite live region (the object attributes "live" and
// "container-live", with "atomic": a reader reads the whole text anew), and
// that a path box holds one line (the single-line state). A handler of ours
// stands in front of the bridge's on its connection, answers these two
// questions for the objects they concern, and hands every other message on
// to the bridge.

namespace toolkit::qt {

// Called once, after the application object is made; takes effect when a
// reader turns accessibility on, now or later.
void installAtSpiExtras();

}  // namespace toolkit::qt
