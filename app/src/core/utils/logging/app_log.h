#pragma once
// The process's log for the stateless helpers: the locator's LogHub, else the shared one, else
// none (early start-up).

#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"

inline LogHub* appLog()
{
    if (sl.isRegistered<LogHub>())
        return sl.get<LogHub>().get();
    return LogHub::shared();
}
