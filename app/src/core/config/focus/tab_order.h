#pragma once

#include <QList>

class QWidget;

// Puts the keyboard-focus stops of content, just placed into holder in place of an earlier
// content, where holder stands in its window's Tab order. Qt appends a widget that joins a window
// at the end of the window's Tab order, so a row rebuilt after its screen was shown would
// otherwise come last to Tab, and to an arrow key without a neighbour.
void keepInTabOrder(QWidget* holder, QWidget* content);

// Puts stops, in this order, where holder stands in its window's Tab order (after the last stop
// before holder that is not inside it): a list whose rows are reordered.
void placeStopsInTabOrder(QWidget* holder, const QList<QWidget*>& stops);
