/*
 * Builds the route table that maps each path to its page, and the single Router that runs on it.
 * Page builders fetch their dependencies when they run: state holders through findHolder() or
 * readHolder(), process-wide services through the locator sl. Navigation entries become branches
 * inside the RootScreen shell, while the other pages are routes beside it. Building the table also
 * registers panes and the subscription route elsewhere, so it is done once, on the first call of
 * AppRouter::router().
 */
#include "di/app_router.h"

#include "presentation/screens/auth/screen_auth.h"
#include "presentation/screens/dns/dns_screen.h"
#include "presentation/screens/exceptions/exceptions_screen.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/log_viewer/log_viewer_screen.h"
#include "presentation/screens/onboarding/screen_onboarding.h"
#include "presentation/screens/platforms/platforms_screen.h"
#include "presentation/screens/product_details/product_detail_screen.h"
#include "presentation/screens/story/story_viewer_screen.h"
#include "presentation/screens/promocode/promocode_screen.h"
#include "presentation/screens/scan_qr/screen_scan_qr.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/placeholder/placeholder_screen.h"
#include "presentation/screens/quests/about_zanto_award_info_screen.h"
#include "presentation/screens/quests/quests_screen.h"
#include "presentation/screens/root/navigation_items.h"
#include "presentation/screens/root/root_screen.h"
#include "presentation/screens/splash/splash_screen.h"
#include "presentation/screens/support_chat/support_chat_screen.h"
#include "presentation/screens/subscription/subscription_screen.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/screens/traffic/traffic_screen.h"
#include "presentation/screens/webview/web_view_screen.h"
#include "core/config/focus/focus_service.h"
#include "core/config/routing/route_paths.h"
#include "core/config/window/window_controller.h"
#include "core/utils/icons/network_svg_loader.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/permissions_service.h"
#include "di/window_home_holders.h"
#include "core/config/theme/current_theme.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/popup_host.h"
#include "foundation/router/router.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/window_holders.h"
#include "di/locator_areas.h"

#include <QMap>

namespace {
using locator::runLog;

Navigator rootNavigator() { return Navigator(NavigatorKey::root()); }

// A screen that is not part of the client yet, named after its route.
PageBuilder placeholder(QString name, std::function<QString()> caption = {})
{
    return [name = std::move(name), caption = std::move(caption)](const RouteState&) -> QWidget* { return new PlaceholderScreen(name, caption); };
}

// A page on holder T; a window without it (a frame shown on its own) shows the placeholder.
template <typename T>
PageBuilder onHolder(const QString& path, std::function<QWidget*()> make)
{
    // The holder is looked up when the page is built, not when the table is filled, because the
    // table outlives any one lookup. Only T is checked: make() may dereference T, as the desktop
    // subscription page does, but must allow for other holders being absent.
    return [path, make = std::move(make)](const RouteState& state) -> QWidget* {
        if (!findHolder<T>())
            return placeholder(path, [path] { return NavigationItems::title(path); })(state);
        return make();
    };
}

// The award page needs the window's quests holder; without it, it shows the placeholder.
QWidget* questsAboutZantoScreen(const RouteState& state)
{
    const auto quests = findHolder<QuestsCubit>();
    if (!quests)
        return placeholder(RoutePaths::questsAboutZanto)(state);
    return new AboutZantoAwardInfoScreen(quests, findHolder<PopupHost>());
}

// The shell's branch pages by route. A branch without its page here shows a placeholder
// named after its route (with the tab's title when it is a tab).
PageBuilder branchPage(const QString& path)
{
    // Filled once, on the first call, and kept for the rest of the run. Entries must therefore not
    // capture holders or other per-window state; they look these up inside their lambdas.
    static const QMap<QString, PageBuilder> pages = {
        {RoutePaths::home, onHolder<VpnCubit>(RoutePaths::home, makeHomeScreen)},
        {RoutePaths::exceptions, onHolder<ExceptionsCubit>(RoutePaths::exceptions, [] {
             // onHolder() has checked ExceptionsCubit only, so the other lookups may come back
             // empty. The holders are passed as raw pointers, which do not keep them alive: they
             // have to outlive the screen.
             return new ExceptionsScreen({.exceptions = findHolder<ExceptionsCubit>().get(),
                                          .vpn = findHolder<VpnCubit>().get(),
                                          .auth = findHolder<AuthCubit>().get(),
                                          .navigator = rootNavigator(),
                                          .popups = findHolder<PopupHost>(),
                                          .pictures = {sl.find<NetworkSvgLoader>(), runLog()}});
         })},
        {RoutePaths::settings, [](const RouteState&) -> QWidget* { return new SettingsScreen(runLog()); }},
        {RoutePaths::auth, [](const RouteState&) -> QWidget* { return AuthScreen::make(*sl.get<LogHub>()); }},
        {RoutePaths::subscriptionDesktop,
         onHolder<AdaptiveScreenCubit>(RoutePaths::subscriptionDesktop,
                                       [] { return new SubscriptionScreenDesktop(*findHolder<AdaptiveScreenCubit>(), runLog()); })},
        {RoutePaths::subscription, onHolder<PurchaseCubit>(RoutePaths::subscription, [] { return SubscriptionScreen::make(); })},
        {RoutePaths::whiteListTraffic, onHolder<PurchaseCubit>(RoutePaths::whiteListTraffic, [] { return TrafficScreen::make(); })},
        {RoutePaths::quests, onHolder<QuestsCubit>(RoutePaths::quests, [] { return new QuestsScreen(QuestsScreen::Deps::standard()); })},
    };
    // The entry is returned as a copy of the builder, so callers can keep it without referring to
    // the map.
    if (const auto it = pages.constFind(path); it != pages.constEnd())
        return *it;
    return placeholder(path, [path] { return NavigationItems::title(path); });
}

// One branch per navigation entry, in its order.
std::vector<PageRoute> shellBranches()
{
    std::vector<PageRoute> branches;
    for (const NavigationItem& item : NavigationItems::getNavigationItems())
        branches.push_back(PageRoute{item.path, branchPage(item.path)});
    return branches;
}

// The frame's needs: the window's holders, and the locator's window, notifications and log.
RootScreen::Deps rootScreenDeps()
{
    // The standard set comes first and the assignments below replace single members of it; in the
    // reverse order they would be overwritten.
    RootScreen::Deps d = RootScreen::Deps::standard();
    d.window = sl.find<WindowController>();
    // The service is looked up at each notification, so one registered later is still found, and
    // without one the call does nothing. The task runs detached: the frame does not wait for it,
    // and the text names the task's origin.
    d.notify = [](const QString& title, const QString& body) {
        if (auto notifications = sl.find<NotificationService>())
            runDetached(notifications->showNotification(title, body), QStringLiteral("root_screen _showKillSwitchNotification"));
    };
    d.log = runLog();
    return d;
}

QWidget* splashScreen(const RouteState&)
{
    // Serves both the splash route and the error builder, so it must work for any location and
    // takes nothing from the route state. The domain service is fetched only when the screen
    // starts the check.
    SplashScreen::Deps d = SplashScreen::Deps::standard();
    d.startBestDomainCheck = [] { return sl.get<ApiDomainService>()->startBestDomainCheck(); };
    d.log = runLog();
    return new SplashScreen(std::move(d));
}

// Navigation breadcrumbs: every page change goes to the log, whose history user-log reports
// carry, and to the crash reporter, which sends the latest ones with every crash report.
void breadcrumb(const NavigationEvent& e)
{
    // Indexed by the numeric value of e.action, so the order must match that enumeration, and a
    // new action needs its name added here, or the index runs past the end.
    static const char* const names[] = {"push", "pop", "replace", "remove"};
    const QString what = QString::fromLatin1(names[static_cast<int>(e.action)]) + (e.isPopup ? QStringLiteral(" popup") : QString());
    // The reporter and the log are looked up separately and each may be absent: the other still
    // gets its record. Using find() at every event also lets navigation work before they are
    // registered.
    if (auto reporter = sl.find<CrashReporter>())
        reporter->addBreadcrumb(CrashBreadcrumb{Clock::current().now(), QStringLiteral("navigation"), what,
                                                {{QStringLiteral("from"), e.previousLocation}, {QStringLiteral("to"), e.location}}});
    // All three texts are filled in by one arg() call, so a percent sequence inside a location,
    // such as %20, is not mistaken for a place marker. A popup opened over /a with location /b
    // reads "route push popup: /a -> /b".
    if (auto log = sl.find<LogHub>())
        log->log(LogEntry::make(LogKind::route, QStringLiteral("route %1: %2 -> %3").arg(what, e.previousLocation, e.location)));
}

// The subscription page with a plan selected first (the given one, else the holder's initial
// one); completes once the page is pushed.
QCoro::Task<> goToSubscription(std::optional<SubscriptionPlanModel> planToSelect)
{
    // Unlike the findHolder() lookups, the result is used without a test, so this has to run where
    // PurchaseCubit is available.
    const auto purchase = readHolder<PurchaseCubit>();
    // The plan is selected before the push, so the page already finds the selection when it is
    // built.
    if (planToSelect)
        purchase->selectPlan(*planToSelect);
    else
        purchase->setInitialSelectedPlan();
    // Without a router on the root key nothing is pushed, though the plan stays selected. The push
    // task is detached rather than awaited, so the caller is not held up until that task finishes.
    if (Router* router = NavigatorKey::root().router())
        runDetached(router->push(RoutePaths::subscription), QStringLiteral("app_router goToSubscription"));
    // With no co_await in the body, this statement is what makes the function a coroutine and
    // gives the caller a task.
    co_return;
}

// "/2MSU/<id>": stay on what the window shows, else the splash screen.
std::optional<QString> deviceLinkRedirect(const RedirectContext& ctx)
{
    // Each way out returns a location, since the device-link route has no builder of its own to
    // fall back on. The id in the link is not read. With /home and /faq listed in that order the
    // answer is /home; an empty list or an exception leads to the splash screen.
    try {
        const QStringList stacked = ctx.currentLocations();
        return stacked.isEmpty() ? RoutePaths::splash : stacked.first();
    } catch (...) {
        return RoutePaths::splash;
    }
}
} // namespace

// Has effects beyond its result: it registers the settings, DNS, platforms, subscription and
// promocode panes and sets the subscription route. Call it through router(), which does so a
// single time.
RouterConfig AppRouter::config()
{
    RouterConfig c;
    registerDnsPane();
    c.initialLocation = RoutePaths::splash;
    // The shell comes first with its branches already built. Of the routes beside it, FAQ has a
    // placeholder for a window without its holder, whereas the DNS page dereferences DnsCubit
    // directly and needs a window that has it.
    c.routes = {
        ShellRoute{.branches = shellBranches(),
                   .builder = [](NavigationShell& shell) -> QWidget* { return new RootScreen(shell, rootScreenDeps()); }},
        PageRoute{RoutePaths::splash, splashScreen},
        PageRoute{RoutePaths::onboarding, [](const RouteState&) -> QWidget* { return OnboardingScreen::make(); }},
        PageRoute{RoutePaths::promocode, [](const RouteState&) -> QWidget* { return PromocodeScreen::page(); }},
        PageRoute{RoutePaths::dns, [](const RouteState&) -> QWidget* { return new DnsScreen(*readHolder<DnsCubit>(), findHolder<PopupHost>(), {}); }},
        PageRoute{RoutePaths::faq, onHolder<FAQCubit>(RoutePaths::faq, [] { return faqPage(findHolder<FAQCubit>()); })},
        PageRoute{RoutePaths::supportChat, [](const RouteState&) { return supportChatPage({sl.find<NetworkSvgLoader>(), runLog()}); }},
        PageRoute{RoutePaths::platforms, [](const RouteState&) -> QWidget* { return new PlatformsScreen(PlatformsScreen::Deps::standard(runLog())); }},
        PageRoute{RoutePaths::story, [](const RouteState& s) -> QWidget* {
                      // The id is the variable part of the story's path. The current path is asked
                      // for while the page is being built, not when the table is set up.
                      return new StoryViewerScreen(s.pathParameters.value(QStringLiteral("id")),
                                                   {.stories = findHolder<StoryCubit>().get(), .openedFrom = rootNavigator().currentPath()});
                  }},
        PageRoute{RoutePaths::productDetails, [](const RouteState& s) -> QWidget* {
                      // The link service is looked up once, as the page is built, and the
                      // callback's capture keeps it for later clicks.
                      return new ProductDetailScreen(s.pathParameters.value(QStringLiteral("key")),
                                                     {.openedFrom = rootNavigator().currentPath(),
                                                      .openLink = [links = readHolder<LinkService>()](QString url) {
                                                          return links->openLink(std::move(url));
                                                      },
                                                      .log = runLog()});
                  }},
        PageRoute{RoutePaths::qr, [](const RouteState&) -> QWidget* { return ScanQrScreen::make(sl.get<PermissionPort>()); }},
        PageRoute{RoutePaths::questsAboutZanto, questsAboutZantoScreen},
        PageRoute{RoutePaths::logViewer, [](const RouteState&) -> QWidget* { return new LogViewerScreen(*sl.get<LogHub>()); }},
        PageRoute{RoutePaths::webview, [](const RouteState& s) -> QWidget* {
                      // The text to open arrives as the navigation's extra value instead of in the
                      // path, so a caller has to pass it along with the location. The factory and
                      // the window controller are optional lookups.
                      return new WebViewScreen(s.extra.toString(), findHolder<PopupHost>(), sl.find<WebViewFactory>(), runLog(),
                                               sl.find<WindowController>());
                  }},
        PageRoute{.path = RoutePaths::deviceLink, .builder = {}, .redirect = deviceLinkRedirect},
    };
    // Any location without a route shows the splash screen, which then goes on as at start.
    c.errorBuilder = splashScreen;
    // A function rather than a fixed colour, so that each call reads the theme in force at that
    // moment.
    c.popupStyle.fill = [] { return CurrentTheme::data().primaryColor; };
    c.observers.push_back(breadcrumb);
    registerSettingsPanes();
    registerPlatformsPane(runLog());
    registerSubscriptionPanes();
    registerPromocodePanes();
    // Code that only knows SubscriptionNavigation, such as the tray menu's wiring, reaches
    // goToSubscription() through this registration; it has to be in place before such a request.
    SubscriptionNavigation::setRoute(goToSubscription);
    return c;
}

Router& AppRouter::router()
{
    // The lambda runs on the first call only, and the router is never deleted, so no destructor
    // runs at program exit. Nothing called from the lambda, config() included, may call
    // AppRouter::router(): re-entering the initialisation of a static is undefined behaviour.
    static Router* router = [] {
        // A focus request for a control beneath a popup waits for the popup to close.
        FocusService::useNavigator(rootNavigator());
        // config() is evaluated before the Router is constructed, so panes and the subscription
        // route are registered by then. The root key passed here is the one that rootNavigator()
        // and goToSubscription() go through.
        return new Router(config(), &NavigatorKey::root());
    }();
    return *router;
}
