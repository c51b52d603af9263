#pragma once
// The pure part of the router: a location resolved to a route of the table, following
// redirects. No widgets.

#include "foundation/router/route_config.h"

struct RouteMatch {
    enum class Kind { page, branch, error };
    Kind kind = Kind::error;
    int routeIndex = -1;  // index in RouterConfig::routes
    int branchIndex = -1; // for Kind::branch
    RouteState state;
};

class RouteTable {
public:
    RouteTable(const std::vector<RouteEntry>* routes, int redirectLimit);

    RouteMatch resolve(const QString& location, const QVariant& extra, const std::function<QStringList()>& currentLocations) const;

    const PageRoute& page(const RouteMatch& m) const;

private:
    RouteMatch matchOnce(const QString& location, const QVariant& extra) const;

    const std::vector<RouteEntry>* routes_;
    int redirectLimit_;
};
