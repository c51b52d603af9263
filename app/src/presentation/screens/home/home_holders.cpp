/*
 * Tells whether a check has the tunnel, taking a missing speed-test holder as none running, and
 * starts route pushes detached, so callers get no result.
 */
#include "presentation/screens/home/home_holders.h"

#include "foundation/core/async.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"

bool isCheckRunning(const HomeHolders& holders) { return holders.speedtest && holders.speedtest->state().isRunning; }

void pushHomeRoute(const QString& location)
{
    if (Router* router = NavigatorKey::root().router())
        runDetached(router->push(location), QStringLiteral("home push ") + location);
}
