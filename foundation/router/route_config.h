#pragma once
// The route table a Router is built from.
//
//   RouterConfig{
//       .initialLocation = "/splash",
//       .routes = {
//           ShellRoute{.branches = {PageRoute{"/home", homeBuilder}, ...}, .builder = frameBuilder},
//           PageRoute{"/story/:id", storyBuilder},
//           PageRoute{.path = "/old/:x", .redirect = [](const RedirectContext&) { return "/home"; }},
//       },
//       .errorBuilder = splashBuilder,
//   }
//
// Routes match in table order; the first whose path matches the location wins. A route with a
// redirect that answers a location sends the navigation there instead (redirects chain up to
// redirectLimit times, then the error page shows). A location that matches no route shows the
// error page. A shell route's branches are drawn inside the shell's page, each with its own
// page stack; every other route's page takes the whole window.

#include "foundation/router/route_pattern.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QWidget;
class NavigationShell;

// What a page is built for.
struct RouteState {
    QString location;                       // as navigated to, with its query
    QString path;                           // the location without its query
    QString matchedPath;                    // the route path that matched ("/story/:id"), empty for the error page
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;
    QVariant extra;                         // the navigation's extra argument
    QString error;                          // why the error page shows
};

struct RedirectContext {
    const RouteState& state;
    // The locations of the pages currently stacked (Router::currentLocations()); may throw.
    std::function<QStringList()> currentLocations;
};

using PageBuilder = std::function<QWidget*(const RouteState&)>;
using RedirectFn = std::function<std::optional<QString>(const RedirectContext&)>;
using ShellBuilder = std::function<QWidget*(NavigationShell&)>;

struct PageRoute {
    QString path;
    PageBuilder builder;
    RedirectFn redirect;
};

// One stateful shell: each branch is one route and its own page stack, kept while other
// branches are shown; the branch's path is its initial location.
struct ShellRoute {
    std::vector<PageRoute> branches;
    ShellBuilder builder;
};

using RouteEntry = std::variant<PageRoute, ShellRoute>;

// How in-window popups look: the fill is read at paint time, so it follows a theme switch.
struct PopupStyle {
    std::function<QColor()> fill;           // default: the window palette's base colour
    QColor barrier = QColor(0, 0, 0, 138);
    qreal radius = 12;
    qreal horizontalInsetFraction = 0.2;    // of the window width, on the left and right
    int verticalInset = 16;
    int defaultPadding = 24;
    int minWidth = 280;
};

enum class NavigationAction { push, pop, replace, remove };

struct NavigationEvent {
    NavigationAction action;
    QString location;          // the page pushed, popped, or replacing
    QString previousLocation;  // the top page before
    bool isPopup = false;
};

struct RouterConfig {
    QString initialLocation = QStringLiteral("/");
    std::vector<RouteEntry> routes;
    PageBuilder errorBuilder;
    int redirectLimit = 5;
    PopupStyle popupStyle;
    std::vector<std::function<void(const NavigationEvent&)>> observers;
};
