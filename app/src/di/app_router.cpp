#include "di/app_router.h"

#include "core/config/localizations/app_localizations.h"
#include "presentation/screens/log_viewer/log_viewer_screen.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/placeholder/placeholder_screen.h"
#include "presentation/screens/placeholder/placeholder_shell_frame.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

namespace {
// A screen that is not part of the client yet, named after its route.
PageBuilder placeholder(QString name, std::function<QString()> caption = {})
{
    return [name = std::move(name), caption = std::move(caption)](const RouteState&) -> QWidget* { return new PlaceholderScreen(name, caption); };
}

PageRoute branch(const QString& path, std::function<QString()> caption = {}) { return PageRoute{path, placeholder(path, std::move(caption))}; }

// Navigation breadcrumbs: every page change goes to the log, whose history user-log reports
// carry, and to the crash reporter, which sends the latest ones with every crash report.
void breadcrumb(const NavigationEvent& e)
{
    static const char* const names[] = {"push", "pop", "replace", "remove"};
    const QString what = QString::fromLatin1(names[static_cast<int>(e.action)]) + (e.isPopup ? QStringLiteral(" popup") : QString());
    if (auto reporter = sl.find<CrashReporter>())
        reporter->addBreadcrumb(CrashBreadcrumb{Clock::current().now(), QStringLiteral("navigation"), what,
                                                {{QStringLiteral("from"), e.previousLocation}, {QStringLiteral("to"), e.location}}});
    if (auto log = sl.find<LogHub>())
        log->log(LogEntry::make(LogKind::route, QStringLiteral("route %1: %2 -> %3").arg(what, e.previousLocation, e.location)));
}

// "/2MSU/<id>": stay on what the window shows, else the splash screen.
std::optional<QString> deviceLinkRedirect(const RedirectContext& ctx)
{
    try {
        const QStringList stacked = ctx.currentLocations();
        return stacked.isEmpty() ? RoutePaths::splash : stacked.first();
    } catch (...) {
        return RoutePaths::splash;
    }
}
} // namespace

RouterConfig AppRouter::config()
{
    using Msg = AppLocalizations;
    RouterConfig c;
    c.initialLocation = RoutePaths::splash;
    c.routes = {
        ShellRoute{.branches = {branch(RoutePaths::home, [] { return Msg::of().home(); }),
                                branch(RoutePaths::exceptions, [] { return Msg::of().exceptions(); }),
                                PageRoute{RoutePaths::settings, [](const RouteState&) -> QWidget* { return new SettingsScreen; }},
                                branch(RoutePaths::subscriptionDesktop, [] { return Msg::of().subscription(); }),
                                branch(RoutePaths::subscription), branch(RoutePaths::auth), branch(RoutePaths::quests),
                                branch(RoutePaths::whiteListTraffic)},
                   .builder = [](NavigationShell& shell) -> QWidget* { return new PlaceholderShellFrame(shell); }},
        PageRoute{RoutePaths::splash, placeholder(RoutePaths::splash)},
        PageRoute{RoutePaths::onboarding, placeholder(RoutePaths::onboarding)},
        PageRoute{RoutePaths::promocode, placeholder(RoutePaths::promocode)},
        PageRoute{RoutePaths::dns, placeholder(RoutePaths::dns)},
        PageRoute{RoutePaths::faq, placeholder(RoutePaths::faq)},
        PageRoute{RoutePaths::supportChat, placeholder(RoutePaths::supportChat)},
        PageRoute{RoutePaths::platforms, placeholder(RoutePaths::platforms)},
        PageRoute{RoutePaths::story, [](const RouteState& s) -> QWidget* { return new PlaceholderScreen(s.location); }},
        PageRoute{RoutePaths::productDetails, [](const RouteState& s) -> QWidget* { return new PlaceholderScreen(s.location); }},
        PageRoute{RoutePaths::qr, placeholder(RoutePaths::qr)},
        PageRoute{RoutePaths::questsAboutZanto, placeholder(RoutePaths::questsAboutZanto)},
        PageRoute{RoutePaths::logViewer, [](const RouteState&) -> QWidget* { return new LogViewerScreen(*sl.get<LogHub>()); }},
        PageRoute{RoutePaths::webview,
                  [](const RouteState& s) -> QWidget* {
                      const QString address = s.extra.toString();
                      return new PlaceholderScreen(RoutePaths::webview, [address] { return address; });
                  }},
        PageRoute{.path = RoutePaths::deviceLink, .builder = {}, .redirect = deviceLinkRedirect},
    };
    // Any location without a route shows the splash screen, which then goes on as at start.
    c.errorBuilder = placeholder(RoutePaths::splash);
    c.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
    c.observers.push_back(breadcrumb);
    registerSettingsPanes();
    return c;
}

Router& AppRouter::router()
{
    static Router* router = new Router(config(), &NavigatorKey::root());
    return *router;
}
