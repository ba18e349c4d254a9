#pragma once
// The interface through which assistive technology reads and edits a text
// pane (TextPane), for the backend's factory of accessible interfaces.

class QAccessibleInterface;

namespace toolkit::qt {

class TextPane;

QAccessibleInterface* textPaneAccessible(TextPane* pane);

}  // namespace toolkit::qt
