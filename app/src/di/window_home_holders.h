#pragma once
// The home screen's holders as the program hands them to its parts: each the window's, else the
// locator's instance; the locator's log, notifications and window (none without an engine
// window), and the error popups' "Send logs".

#include "presentation/screens/home/home_holders.h"

HomeHolders windowHomeHolders();

// "Send logs" as the program's error popups use it: the locator's result popups (the kit's
// stand-ins when it has none) and log.
SendLogsDeps programSendLogs();
