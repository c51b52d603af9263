#pragma once
// The application's one router.
//
// AppRouter::router() is made on first use and kept for the process, attached to
// NavigatorKey::root(); the root element puts its view in the window. config() is the route
// table (tests build routers of their own from it).

#include "foundation/router/route_config.h"

class Router;

class AppRouter {
public:
    static Router& router();
    static RouterConfig config();
};
