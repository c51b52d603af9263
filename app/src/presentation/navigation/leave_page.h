#pragma once
// Leaving a full page: back one step when the router can go back, else to the location the page
// was opened from (the home page when that is unknown or the page itself).

#include <QString>

void leavePage(const QString& openedFrom);
// The location shown now, taken by a page's builder as its openedFrom.
QString currentLocation();
