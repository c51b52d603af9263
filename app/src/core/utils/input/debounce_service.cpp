/*
 * Lets an action through or drops it by comparing monotonic times, so wall-clock changes have no
 * effect.
 */
#include "core/utils/input/debounce_service.h"

#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

void DebounceService::call(const std::function<void()>& action)
{
    const qint64 now = clock_.monotonicMs();
    if (lastRunMs_ && now - *lastRunMs_ < timings().connectThrottle.count())
        return;
    // Stamped before the action runs, so a nested call made from inside it meets the throttle.
    lastRunMs_ = now;
    action();
}
