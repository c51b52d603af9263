#pragma once
// The home screen's holders as the program hands them to its parts: each the window's, else the
// locator's instance; the locator's log, notifications and window (none without an engine
// window).

#include "presentation/screens/home/home_holders.h"

HomeHolders windowHomeHolders();
