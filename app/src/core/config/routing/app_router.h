#pragma once
// The application's one router and the global navigator key.
//
// AppRouter::router() is made on first use and kept for the process; the root element puts its
// view in the window. navigatorKey() lets holders without a screen of their own open popups and
// navigate; its context is null while no window shows the router. config() is the route table
// (tests build routers of their own from it).

#include "foundation/router/route_config.h"

class NavigatorKey;
class Router;

class AppRouter {
public:
    static Router& router();
    static NavigatorKey& navigatorKey();
    static RouterConfig config();
};
