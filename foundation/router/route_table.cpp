/*
 * Resolves a location to one route of the table: matchOnce() finds the first route whose path
 * fits, page() looks it up again by the indices in the match, and resolve() repeats this until a
 * route stops redirecting. A location that leads nowhere comes back as a match of kind error with
 * the reason in its state. The route vector is borrowed and must outlive the table.
 */
#include "foundation/router/route_table.h"

RouteTable::RouteTable(const std::vector<RouteEntry>* routes, int redirectLimit) : routes_(routes), redirectLimit_(redirectLimit) {}

const PageRoute& RouteTable::page(const RouteMatch& m) const
{
    // Precondition: m is a page or branch match; an error match has routeIndex -1.
    const RouteEntry& e = (*routes_)[static_cast<size_t>(m.routeIndex)];
    if (m.kind == RouteMatch::Kind::branch)
        return std::get<ShellRoute>(e).branches[static_cast<size_t>(m.branchIndex)];
    return std::get<PageRoute>(e);
}

RouteMatch RouteTable::matchOnce(const QString& location, const QVariant& extra) const
{
    const RouteLocation loc = RouteLocation::parse(location);
    RouteMatch m;
    m.state.location = location;
    m.state.path = loc.path;
    m.state.queryParameters = loc.query;
    m.state.extra = extra;

    // Writes the path fields of the state only on a match, so a failed try leaves nothing behind
    // for the next route.
    auto tryRoute = [&](const PageRoute& route) {
        if (auto params = RoutePattern(route.path).match(loc.path)) {
            m.state.matchedPath = route.path;
            m.state.pathParameters = *params;
            return true;
        }
        return false;
    };
    for (size_t i = 0; i < routes_->size(); ++i) {
        const RouteEntry& e = (*routes_)[i];
        if (const auto* page = std::get_if<PageRoute>(&e)) {
            if (tryRoute(*page)) {
                m.kind = RouteMatch::Kind::page;
                m.routeIndex = static_cast<int>(i);
                return m;
            }
        } else {
            const auto& shell = std::get<ShellRoute>(e);
            for (size_t b = 0; b < shell.branches.size(); ++b)
                if (tryRoute(shell.branches[b])) {
                    m.kind = RouteMatch::Kind::branch;
                    m.routeIndex = static_cast<int>(i);
                    m.branchIndex = static_cast<int>(b);
                    return m;
                }
        }
    }
    m.state.error = QStringLiteral("no route for location: ") + location;
    return m;
}

RouteMatch RouteTable::resolve(const QString& location, const QVariant& extra, const std::function<QStringList()>& currentLocations) const
{
    QString target = location;
    QStringList visited;
    for (int hop = 0;; ++hop) {
        RouteMatch m = matchOnce(target, extra);
        if (m.kind == RouteMatch::Kind::error)
            return m;
        const PageRoute& route = page(m);
        std::optional<QString> next;
        if (route.redirect)
            next = route.redirect(RedirectContext{m.state, currentLocations});
        // A redirect that answers the very location it was asked about means stay, and is no loop.
        if (!next || *next == target) {
            // Checked only now, because a route that redirects away needs no builder.
            if (!route.builder) {
                m.kind = RouteMatch::Kind::error;
                m.state.error = QStringLiteral("route without a page: ") + route.path;
            }
            return m;
        }
        visited << target;
        // With a limit of 5, the sixth redirect gives the error page. A location seen before ends
        // it sooner: "/a" to "/b" to "/a" stops at the second redirect with "/a => /b => /a".
        if (hop + 1 > redirectLimit_ || visited.contains(*next)) {
            RouteMatch loop;
            loop.state.location = location;
            loop.state.path = RouteLocation::parse(location).path;
            loop.state.extra = extra;
            loop.state.error = QStringLiteral("redirect loop: ") + (visited << *next).join(QStringLiteral(" => "));
            return loop;
        }
        target = *next;
    }
}
