// The platform's ports and the app shell.

#include "di/locator_areas.h"

#include "core/config/tray/system_tray.h"
#include "core/config/window/window_controller.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/connectivity_checker.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/app_paths.h"
#include "core/utils/platform/share_service.h"
#include "core/utils/platform/process_exit.h"
#include "di/app_router.h"
#include "di/window_home_holders.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/process/system_tools.h"
#include "foundation/router/popup_host.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/screens/subscription/subscription_screen_desktop.h"
#include "presentation/screens/shared/popups/rating_popup.h"
#include "presentation/common_widgets/popups/send_logs.h"
#include "presentation/common_widgets/popups/share_source_popup.h"
#include "presentation/context_menu/context_menu_wiring.h"
#include "presentation/context_menu/exit_routine.h"
#include "presentation/screens/shared/popups/crashreport_result_popups.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/faq/faq_screen.h"
#include "presentation/screens/support_chat/support_chat_screen.h"
#include "presentation/screens/webview/web_engine_view_port.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/window_holders.h"

// Puts the platform's ports and the desktop shell into the service locator as lazy entries: each
// factory runs when its type is first asked for, and later requests share the result. Factories
// reach their dependencies through the locator while they run, so the order of registrations
// matters little, but an entry has to be registered before something requests it. The program
// folder is read back from the AppPaths entry, so registerPlatformServices has to run before a
// table, the notification service or the Logger is built. The shell also needs the engine's window
// and a few cubits by the time its entries are used.
QString locator::programFolder() { return sl.get<AppPaths>()->appDirectory(); }

QCoro::Task<bool> locator::hasNetworkConnection()
{
    // A plain function that passes on the checker's task, so both lookups happen at the call, not
    // at the await. registerApiDomain hands this function over by name, which lets it be wired
    // before the checker is built.
    return checkHasNetworkConnection(sl.get<ConnectivityChecker>(), runLog());
}

// The platform's ports; none is built here.
void locator::registerPlatformServices(const AppPaths& paths)
{
    // Captured by value: the factory may run long after this call, when the caller's reference
    // could already dangle.
    sl.registerLazySingleton<AppPaths>([paths] { return std::make_shared<AppPaths>(paths); });
    sl.registerLazySingleton<ConnectivityChecker>([] { return std::make_shared<InterfaceConnectivityChecker>(); });
    sl.registerLazySingleton<CrashReporter>([] { return std::make_shared<CrashReporter>(); });
    sl.registerLazySingleton<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    sl.registerLazySingleton<LinkService>([] { return std::make_shared<LinkService>(sl.get<UrlLauncher>(), logger()); });
    sl.registerLazySingleton<PermissionPort>([] { return std::make_shared<DesktopPermissionPort>(); });
    sl.registerLazySingleton<NetworkSvgLoader>([] { return std::make_shared<NetworkSvgLoader>(); });
    // The payment page's web view: Chromium starts with the first one.
    sl.registerLazySingleton<WebViewFactory>([] {
        // The singleton is the factory, not a view. Each call makes a new view, owned by the
        // caller through the unique_ptr, and asks for the configured certificates again.
        return std::make_shared<WebViewFactory>(WebViewFactory{[] {
            return std::make_unique<WebEngineViewPort>(&logger(), WebEngineViewPort::configuredTrustedCertificates());
        }});
    });
    // By absolute path from the system folder only.
    sl.registerLazySingleton<SystemTools>([] { return std::make_shared<SystemTools>(SystemTools::systemToolFolder()); });
}

// The window, tray, notifications, popups, side panes and the way out; none of the entries is
// built here.
void locator::registerAppShell()
{
    // The router is not the locator's to delete, so the shared pointer gets a deleter that does
    // nothing; the default one would destroy an object owned elsewhere.
    sl.registerLazySingleton<PopupHost>([] { return std::shared_ptr<PopupHost>(&AppRouter::router(), [](PopupHost*) {}); });
    sl.registerLazySingleton<WindowController>([] {
        Engine* engine = Engine::instance();
        // Registration may precede the window, but the first request may not: without an engine or
        // its view this throws instead of dereferencing null.
        if (!engine || !engine->view())
            throw Exception(QStringLiteral("the window controller needs the engine's window"));
        return std::make_shared<QtWindowController>(engine->view()->window());
    });
    sl.registerLazySingleton<SystemTray>([] { return std::make_shared<QtSystemTray>(); });
    sl.registerLazySingleton<NotificationService>([] {
        return std::make_shared<NotificationService>(systemNotifier(sl.get<SystemTray>()), programFolder());
    });
    sl.registerLazySingleton<ExitRoutine>([] {
        // The VPN cubit is looked up when the cleanup is asked for, not when the routine is built,
        // so the routine does not fix the cubit's state too early. exitProcess is handed over, not
        // called.
        return std::make_shared<ExitRoutine>(logger(), appClock(), [] { return exitCleanupOf(sl.find<VpnCubit>()); }, exitProcess);
    });
    // Unlike the entries around it, this takes effect at once. The handler captures nothing and
    // fetches the routine when it runs, so the first termination request may be what builds it.
    Engine::setTerminationHandler([] { sl.get<ExitRoutine>()->start(); });
    sl.registerLazySingleton<ShareService>([] {
        return std::make_shared<ShareService>(sl.get<PopupHost>(), [](const ShareRequest& request) {
            return new DesktopSelectShareSourcePopup(request, sl.get<UrlLauncher>(), &logger());
        });
    });
    registerAboutUsPane([] {
        return windowAboutUsDeps(&logger(), [] { return new RatingPopup(readHolder<RatingCubit>(), readHolder<PopupHost>(), appClock()); });
    });
    // The results of "Send logs" in the error popups, and the support views of the side panes.
    sl.registerLazySingleton<SendLogsResultPopups>([] {
        // Two functions rather than two popups: each call makes a new one, and the screen cubit
        // has to be registered by then.
        return std::make_shared<SendLogsResultPopups>(SendLogsResultPopups{
            .sent = [] { return new CrashreportSendSuccessPopup(*sl.get<AdaptiveScreenCubit>(), sl.get<LinkService>()); },
            .failed = [] { return new CrashreportSendErrorPopup(*sl.get<AdaptiveScreenCubit>()); }});
    });
    registerFaqPane();
    registerSupportChatPane([] { return PictureSource{sl.find<NetworkSvgLoader>(), &logger()}; });
    registerHomePanes(windowServerPanelDeps, windowWhiteListPaneDeps);
}
