#pragma once
// Leaving a full page: back one step when the navigator can go back, else to the location the
// page was opened from (the home page when that is unknown or the page itself). A page's builder
// takes the navigator's currentPath() as its openedFrom.

#include <QString>

class Navigator;

void leavePage(const Navigator& navigator, const QString& openedFrom);
