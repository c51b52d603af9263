/*
 * Checks how a route table turns a location string into a match: the route and branch it picks,
 * the parameters it extracts and where a redirect ends up. Both tests build the same table through
 * one helper and compare only the resulting match. Each resolve call also takes a callable that
 * lists the stacked pages, which a redirect can read through its context.
 */
#include "foundation/router/route_table.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {
QWidget* label(const RouteState& s) { return new QLabel(s.location); }

// Positions in this list are the route indexes the tests expect: the shell is 0, "/splash" 1,
// "/story/:id" 2. An entry inserted ahead of them shifts those numbers.
std::vector<RouteEntry> routes()
{
    return {
        ShellRoute{.branches = {PageRoute{"/home", label}, PageRoute{"/settings", label}}, .builder = {}},
        PageRoute{"/splash", label},
        PageRoute{"/story/:id", label},
        PageRoute{"/product_details/:key", label},
        PageRoute{"/a/:x/b/:y", label},
        PageRoute{.path = "/2MSU/:urlId",
                  .builder = {},
                  .redirect = [](const RedirectContext& ctx) -> std::optional<QString> {
                      // Reading the stack can throw, as the callable in the failing case does;
                      // that leads to the same "/splash" as an empty stack.
                      try {
                          const QStringList stacked = ctx.currentLocations();
                          return stacked.isEmpty() ? QStringLiteral("/splash") : stacked.first();
                      } catch (...) {
                          return QStringLiteral("/splash");
                      }
                  }},
        PageRoute{.path = "/loop1", .builder = label, .redirect = [](const RedirectContext&) { return std::optional<QString>("/loop2"); }},
        PageRoute{.path = "/loop2", .builder = label, .redirect = [](const RedirectContext&) { return std::optional<QString>("/loop1"); }},
        PageRoute{"/story/special", label}, // shadowed by "/story/:id": table order wins
    };
}
} // namespace

TEST(RouteTable, ResolvesLocationsInTableOrder)
{
    const auto table = routes();
    const RouteTable t(&table, 5);
    const auto none = [] { return QStringList(); };
    struct Row {
        const char* location;
        RouteMatch::Kind kind;
        int route;
        int branch;
        QMap<QString, QString> params;
    };
    using K = RouteMatch::Kind;
    // A trailing slash is accepted after "/settings", but "/story/" does not match with an empty
    // id. Case matters, and escapes in parameters are decoded: "a%20b" gives "a b".
    const Row rows[] = {
        {"/home", K::branch, 0, 0, {}},
        {"/settings/", K::branch, 0, 1, {}},
        {"/splash?from=x", K::page, 1, -1, {}},
        {"/story/abc", K::page, 2, -1, {{"id", "abc"}}},
        {"/story/special", K::page, 2, -1, {{"id", "special"}}},
        {"/story/a%20b", K::page, 2, -1, {{"id", "a b"}}},
        {"/product_details/premium_1m", K::page, 3, -1, {{"key", "premium_1m"}}},
        {"/a/1/b/2", K::page, 4, -1, {{"x", "1"}, {"y", "2"}}},
        {"/story/", K::error, -1, -1, {}},
        {"/story", K::error, -1, -1, {}},
        {"/story/abc/more", K::error, -1, -1, {}},
        {"/Home", K::error, -1, -1, {}},
        {"/nope", K::error, -1, -1, {}},
        {"", K::error, -1, -1, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.location);
        const RouteMatch m = t.resolve(r.location, {}, none);
        EXPECT_EQ(m.kind, r.kind);
        EXPECT_EQ(m.routeIndex, r.route);
        EXPECT_EQ(m.branchIndex, r.branch);
        EXPECT_EQ(m.state.pathParameters, r.params);
        // The location stays as it was asked for, query and trailing slash included, even when
        // nothing matched.
        EXPECT_EQ(m.state.location, r.location);
    }
    const RouteMatch q = t.resolve("/splash?from=x&n=%C3%A9", QVariant(7), none);
    EXPECT_EQ(q.state.path, "/splash");
    EXPECT_EQ(q.state.queryParameters.value("n"), "é");
    EXPECT_EQ(q.state.extra.toInt(), 7);
}

TEST(RouteTable, RedirectFollowsTheStackedPages)
{
    const auto table = routes();
    const RouteTable t(&table, 5);

    // The first stacked page is "/home", so the match is the one for that target, a shell branch,
    // not the link's own route.
    const RouteMatch stays = t.resolve("/2MSU/srg1g167?acc?dev", {}, [] { return QStringList{"/home", "/story/x"}; });
    EXPECT_EQ(stays.kind, RouteMatch::Kind::branch);
    EXPECT_EQ(stays.state.location, "/home");

    const RouteMatch empty = t.resolve("/2MSU/x", {}, [] { return QStringList(); });
    EXPECT_EQ(empty.state.location, "/splash");
    EXPECT_EQ(empty.kind, RouteMatch::Kind::page);

    const RouteMatch failing = t.resolve("/2MSU/x", {}, []() -> QStringList { throw std::runtime_error("no router"); });
    EXPECT_EQ(failing.state.location, "/splash");

    // Each of the two routes redirects to the other, so resolve must give up with an error even
    // though both have a builder.
    const RouteMatch loop = t.resolve("/loop1", {}, [] { return QStringList(); });
    EXPECT_EQ(loop.kind, RouteMatch::Kind::error);
    EXPECT_TRUE(loop.state.error.contains("redirect loop")) << loop.state.error.toStdString();
}
