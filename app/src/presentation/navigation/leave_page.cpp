#include "presentation/navigation/leave_page.h"

#include "core/config/routing/route_paths.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

void leavePage(const QString& openedFrom)
{
    Router* router = NavigatorKey::root().router();
    if (!router)
        return;
    if (router->canPop()) {
        router->pop();
        return;
    }
    const QString here = router->location();
    router->go(openedFrom.isEmpty() || openedFrom == here ? RoutePaths::home : openedFrom);
}

QString currentLocation()
{
    Router* router = NavigatorKey::root().router();
    return router ? router->location() : QString();
}
