/*
 * Pops one step off the root navigator, checking first for a router and canPop().
 */
#include "presentation/navigation/go_back.h"

#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

bool goBackIfPossible()
{
    Router* router = NavigatorKey::root().router();
    return router && router->canPop() && router->pop();
}
