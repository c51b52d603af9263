#pragma once

class QWidget;

// Puts the keyboard-focus stops of content, just placed into holder in place of an earlier
// content, where holder stands in its window's Tab order. Qt appends a widget that joins a window
// at the end of the window's Tab order, so a row rebuilt after its screen was shown would
// otherwise come last to Tab, and to an arrow key without a neighbour.
void keepInTabOrder(QWidget* holder, QWidget* content);
