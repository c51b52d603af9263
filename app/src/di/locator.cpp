#include "di/locator.h"

#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "v2ray_desktop/job_object_manager_service.h"
#include "core/utils/platform/connectivity_checker.h"
#include "core/utils/icons/icon_loader_service.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/platform/link_service.h"
#include "data/datasource/remote/http/domain_switch_interceptor.h"
#include "data/datasource/remote/http/logging_interceptor.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "core/utils/platform/process_exit.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "data/datasource/remote/http/dio_service.h"
#include "core/utils/logging/logger_service.h"
#include "core/utils/platform/permissions_service.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/base_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/is_first_run_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/notifications_storage.h"
#include "data/datasource/local/prefs/plan_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/premium_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/feedback_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/repositories/language_repository.h"
#include "core/utils/constant/api_constant.h"
#include "data/device/device_info_reader.h"
#include "data/device/device_info_service.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "windows_app_inspector/windows_app_inspector.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"
#include "presentation/bloc/vpn/vpn_wiring.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/tunnel/host_resolver.h"
#include "engine/engine.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "foundation/core/async.h"
#include "di/app_router.h"
#include "core/utils/platform/platform_service.h"
#include "foundation/process/system_tools.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "core/config/context_menu/system_tray.h"
#include "core/config/window/window_controller.h"
#include "core/utils/notifications/notification_service.h"
#include "foundation/core/app_error.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/common_widgets/popups/share_source_popup.h"
#include "presentation/context_menu/context_menu_wiring.h"
#include "presentation/context_menu/exit_routine.h"
#include "core/utils/platform/autostart_service.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/common_widgets/about_us_block.h"

#include <QDir>


namespace {

// Builds a table object for the database in the program folder and starts its creation without
// waiting for it; the connection's job order makes the creation run before any later operation.
template <typename Table, typename Create>
std::shared_ptr<Table> makeTable(Create create, const char* where)
{
    auto table = std::make_shared<Table>(*sl.get<LogHub>(), PlatformService::appDirectory());
    runDetached(((*table).*create)(), QString::fromLatin1(where));
    return table;
}

} // namespace

QCoro::Task<> Locator::init(LogHub& log)
{
    _di(log);
    co_await _initDomain(log);
    co_await sl.get<DeviceInfoService>()->init();
    co_await sl.get<SubaccountRepository>()->initializeDeviceId();
    // Probes SQLite before any table is used; a library that cannot be used ends the start-up.
    DatabaseApp::initialize();
    co_return;
}

void Locator::_di(LogHub& log)
{
    sl.registerSingleton<LogHub>(std::shared_ptr<LogHub>(&log, [](LogHub*) {}));
    sl.registerSingleton<CrashReporter>(std::make_shared<CrashReporter>());
    sl.registerLazySingleton<Logger>([&log] {
        Logger::Identity identity;
        identity.userId = [] { return sl.get<DeviceInfoStorage>()->getUserId(); };
        identity.telegram = [] { return sl.get<DeviceInfoStorage>()->getUserTelegram(); };
        identity.storedEmail = [] { return sl.get<DeviceInfoStorage>()->getUserEmail(); };
        return std::make_shared<Logger>(log, PlatformService::appDirectory(), std::move(identity),
                                        sl.get<CrashReporter>().get());
    });

    // Preference storages: each fetches the process-wide store at its first operation.
    sl.registerLazySingleton<AppVersionStorage>([] { return std::make_shared<AppVersionStorage>(); });
    sl.registerLazySingleton<BaseStorage>([] { return std::make_shared<BaseStorage>(); });
    sl.registerLazySingleton<CanUsePromocodeStorage>([] { return std::make_shared<CanUsePromocodeStorage>(); });
    sl.registerLazySingleton<DeviceInfoStorage>([] { return std::make_shared<DeviceInfoStorage>(*sl.get<LogHub>()); });
    sl.registerLazySingleton<DnsStorage>([] { return std::make_shared<DnsStorage>(); });
    sl.registerLazySingleton<IsFirstRunStorage>([] { return std::make_shared<IsFirstRunStorage>(); });
    sl.registerLazySingleton<IsLoggingScreenStorage>([] { return std::make_shared<IsLoggingScreenStorage>(); });
    sl.registerLazySingleton<KillSwitchStorage>([] { return std::make_shared<KillSwitchStorage>(); });
    sl.registerLazySingleton<LanguageStorage>([] { return std::make_shared<LanguageStorage>(); });
    sl.registerLazySingleton<NotificationsStorage>([] { return std::make_shared<NotificationsStorage>(); });
    sl.registerLazySingleton<PopupStorage>([] { return std::make_shared<PopupStorage>(); });
    sl.registerLazySingleton<PlanStorage>([] { return std::make_shared<PlanStorage>(); });
    sl.registerLazySingleton<PremiumStorage>([] { return std::make_shared<PremiumStorage>(); });
    sl.registerLazySingleton<SelectedServerStorage>([] { return std::make_shared<SelectedServerStorage>(*sl.get<LogHub>()); });
    sl.registerLazySingleton<SpeedtestStorage>([] { return std::make_shared<SpeedtestStorage>(); });
    sl.registerLazySingleton<SubscriptionStorage>([] { return std::make_shared<SubscriptionStorage>(); });
    sl.registerLazySingleton<ThemeStorage>([] { return std::make_shared<ThemeStorage>(); });
    sl.registerLazySingleton<VpnStorage>([] { return std::make_shared<VpnStorage>(); });

    // Repositories
    sl.registerLazySingleton<LanguageRepository>([] { return std::make_shared<LanguageRepository>(sl.get<LanguageStorage>()); });
    sl.registerLazySingleton<SpeedtestRepository>([] { return std::make_shared<SpeedtestRepository>(sl.get<SpeedtestStorage>()); });
    sl.registerLazySingleton<VpnRepository>([] { return std::make_shared<VpnRepository>(sl.get<VpnStorage>()); });
    sl.registerLazySingleton<AuthRepository>([] {
        return std::make_shared<AuthRepository>(sl.get<AuthApi>(), sl.get<DeviceInfoStorage>(), sl.get<DeviceInfoService>());
    });
    sl.registerLazySingleton<DeviceInfoRepository>([] {
        return std::make_shared<DeviceInfoRepository>(*sl.get<LogHub>(), sl.get<IpApi>(), sl.get<DeviceInfoStorage>(),
                                                      sl.get<AppVersionStorage>());
    });
    sl.registerLazySingleton<DnsRepository>([] {
        return std::make_shared<DnsRepository>(sl.get<AppApi>(), sl.get<DnsCustomServersDatabase>());
    });
    sl.registerLazySingleton<ExceptionsRepository>([] {
        return std::make_shared<ExceptionsRepository>(sl.get<AppApi>(), sl.get<DeviceInfoStorage>(),
                                                      sl.get<AppExceptionsDatabase>(), *sl.get<LogHub>(),
                                                      std::make_shared<WindowsAppInspector>());
    });
    sl.registerLazySingleton<FeedBackRepository>([] {
        return std::make_shared<FeedBackRepository>(sl.get<Logger>(), sl.get<AppApi>(), sl.get<FeedBackApi>(),
                                                    sl.get<DeviceInfoStorage>());
    });
    sl.registerLazySingleton<ServerRepository>([] {
        return std::make_shared<ServerRepository>(*sl.get<LogHub>(), sl.get<ServerApi>(), sl.get<DeviceInfoStorage>(),
                                                  sl.get<SubscriptionServersDatabase>(), sl.get<SelectedServerStorage>(),
                                                  sl.get<IconLoaderService>(), sl.get<SubscriptionApi>(),
                                                  sl.get<ServersConfigDatabase>(), sl.get<SpeedtestStorage>());
    });
    sl.registerLazySingleton<SubaccountRepository>([] {
        return std::make_shared<SubaccountRepository>(*sl.get<LogHub>(), sl.get<SubaccountApi>(), sl.get<DeviceInfoService>(),
                                                      sl.get<DeviceInfoStorage>());
    });
    sl.registerLazySingleton<SubscriptionRepository>([] {
        return std::make_shared<SubscriptionRepository>(*sl.get<LogHub>(), sl.get<SubscriptionApi>(), sl.get<DeviceInfoStorage>(),
                                                        sl.get<SubscriptionInfoDatabase>(), sl.get<SubscriptionStorage>());
    });
    sl.registerLazySingleton<DeviceInfoService>([] {
        return std::make_shared<DeviceInfoService>(*sl.get<LogHub>(), sl.get<DeviceInfoRepository>(), sl.get<DeviceInfoStorage>(),
                                                   DeviceInfoReader::system(),
                                                   ApiConstant::secretKey());
    });
    sl.registerLazySingleton<PaymentRepository>(
        [] { return std::make_shared<PaymentRepository>(sl.get<PaymentApi>(), sl.get<DeviceInfoStorage>()); });
    sl.registerLazySingleton<PopupRepository>([] { return std::make_shared<PopupRepository>(sl.get<PopupStorage>()); });
    sl.registerFactory<DeviceInfoCubit>([] { return makeCubit<DeviceInfoCubit>(*sl.get<LogHub>(), sl.get<DeviceInfoRepository>()); });

    // REST clients on the shared HTTP client (registered with the domain choice) and DioService.
    sl.registerLazySingleton<AppApi>([] { return std::make_shared<AppApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<AuthApi>([] { return std::make_shared<AuthApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<FeedBackApi>([] { return std::make_shared<FeedBackApi>(*sl.get<LogHub>(), sl.get<DioService>()); });
    sl.registerLazySingleton<IpApi>([] { return std::make_shared<IpApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<NotificationsApi>(
        [] { return std::make_shared<NotificationsApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<PaymentApi>(
        [] { return std::make_shared<PaymentApi>(*sl.get<LogHub>(), sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<PromocodeApi>([] { return std::make_shared<PromocodeApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<QuestsApi>([] { return std::make_shared<QuestsApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<ServerApi>([] { return std::make_shared<ServerApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<SubaccountApi>([] { return std::make_shared<SubaccountApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    sl.registerLazySingleton<SubscriptionApi>(
        [] { return std::make_shared<SubscriptionApi>(sl.get<HttpClient>(), sl.get<DioService>()); });

    // SQLite tables: one database file in the program folder.
    sl.registerLazySingleton<AppExceptionsDatabase>([] {
        return makeTable<AppExceptionsDatabase>(&AppExceptionsDatabase::createAppExceptionsTable,
                                                "app_exceptions_database createAppExceptionsTable");
    });
    sl.registerLazySingleton<DatabaseApp>([] { return std::make_shared<DatabaseApp>(PlatformService::appDirectory()); });
    sl.registerLazySingleton<DnsCustomServersDatabase>([] {
        return makeTable<DnsCustomServersDatabase>(&DnsCustomServersDatabase::createDnsServersTable,
                                                   "dns_custom_servers_database createDnsServersTable");
    });
    sl.registerLazySingleton<ServersConfigDatabase>([] {
        return makeTable<ServersConfigDatabase>(&ServersConfigDatabase::createServerConfigTable,
                                                "servers_config_database createServerConfigTable");
    });
    sl.registerLazySingleton<SubscriptionInfoDatabase>([] {
        return makeTable<SubscriptionInfoDatabase>(&SubscriptionInfoDatabase::createSubscriptionInfoTable,
                                                   "subscription_info_database createSubscriptionInfoTable");
    });
    sl.registerLazySingleton<SubscriptionServersDatabase>([] {
        return makeTable<SubscriptionServersDatabase>(&SubscriptionServersDatabase::createServersTable,
                                                      "subscription_servers_database createServersTable");
    });

    // State holders other holders work on: one instance, which the window hands out too.
    sl.registerLazySingleton<AdaptiveScreenCubit>([] { return makeCubit<AdaptiveScreenCubit>(sl.get<LogHub>().get()); });
    sl.registerLazySingleton<ServerCubit>([] {
        return makeCubit<ServerCubit>(*sl.get<LogHub>(), sl.get<ServerRepository>(), sl.get<SubscriptionRepository>(),
                                      sl.get<LanguageStorage>());
    });
    sl.registerLazySingleton<SubscriptionInfoCubit>([] {
        return makeCubit<SubscriptionInfoCubit>(*sl.get<LogHub>(), sl.get<SubscriptionRepository>(), sl.get<PaymentRepository>(),
                                                sl.get<AuthRepository>(), sl.get<SubaccountRepository>(), sl.get<PopupRepository>());
    });
    // The connection holder, on the shared catalogue and subscription holders.
    sl.registerLazySingleton<VpnCubit>([] {
        LogHub& hub = *sl.get<LogHub>();
        VpnDependencies deps;
        deps.servers = vpnServersOf(sl.get<ServerRepository>());
        deps.subscriptions = vpnSubscriptionsOf(sl.get<SubscriptionRepository>());
        deps.counters = vpnCountersOf(sl.get<VpnRepository>());
        deps.exceptions = vpnExceptionsOf(sl.get<ExceptionsRepository>());
        deps.feedback = vpnFeedbackOf(sl.get<FeedBackRepository>());
        deps.serverCubit = sl.get<ServerCubit>();
        deps.subscriptionInfoCubit = sl.get<SubscriptionInfoCubit>();
        deps.networkErrorCubit = sl.get<NetworkErrorCubit>();
        deps.dnsStorage = sl.get<DnsStorage>();
        deps.killSwitchStorage = sl.get<KillSwitchStorage>();
        deps.platform = desktopVpnPlatform(hub, sl.get<ConnectivityChecker>(),
                                           [tray = sl.get<SystemTray>()](const QString& asset) { tray->setIcon(asset); });
        deps.jobObject = vpnJobObjectOf(sl.get<JobObjectManagerService>());
        deps.resolver = std::make_shared<SystemHostResolver>();
        deps.programFolder = PlatformService::appDirectory();
        V2rayDesktop::Ports ports = V2rayDesktop::desktopPorts(*sl.get<SystemTools>(), deps.programFolder);
        return V2rayDesktopCubit::create(hub, std::move(deps), std::move(ports), [](std::function<void()> fn) {
            Engine* engine = Engine::instance();
            if (!engine)
                throw Exception(QStringLiteral("no engine"));
            engine->addNextFrameCallback(std::move(fn));
        });
    });

    // State holders built anew for each request (the root element asks once for the window).
    sl.registerFactory<LanguageCubit>([] { return makeCubit<LanguageCubit>(*sl.get<LogHub>(), sl.get<LanguageRepository>()); });
    sl.registerFactory<ThemeCubit>([] { return makeCubit<ThemeCubit>(*sl.get<LogHub>(), sl.get<ThemeStorage>()); });
    sl.registerFactory<KillSwitchCubit>([] { return makeCubit<KillSwitchCubit>(sl.get<KillSwitchStorage>()); });
    sl.registerFactory<SubaccountCubit>([] { return makeCubit<SubaccountCubit>(*sl.get<LogHub>(), sl.get<SubaccountRepository>()); });
    // A failed verification deletes the stored account id: the subscription shown is reloaded.
    sl.registerFactory<AuthCubit>([] {
        auto cubit = makeCubit<AuthCubit>(*sl.get<LogHub>(), sl.get<AuthRepository>(), sl.get<SubscriptionRepository>());
        QObject::connect(cubit.get(), &AuthCubit::accountIdDeleted, cubit.get(), [] {
            const auto subscription = sl.get<SubscriptionInfoCubit>();
            spawn([subscription] { return subscription->initializeActualSubscriptionInfo(true); },
                  QStringLiteral("auth_cubit reload subscription"));
        });
        return cubit;
    });
    sl.registerFactory<OnboardingCubit>([] { return makeCubit<OnboardingCubit>(*sl.get<LogHub>()); });
    sl.registerFactory<DiscountTimerCubit>([] { return makeCubit<DiscountTimerCubit>(); });
    sl.registerFactory<ServerSheetCubit>([] { return makeCubit<ServerSheetCubit>(*sl.get<LogHub>()); });
    sl.registerFactory<DnsCubit>([] {
        return makeCubit<DnsCubit>(*sl.get<LogHub>(), sl.get<DnsStorage>(), sl.get<DnsRepository>(),
                                   std::make_shared<SystemHostResolver>());
    });
    sl.registerFactory<ExceptionsCubit>([] {
        return makeCubit<ExceptionsCubit>(*sl.get<LogHub>(), sl.get<ExceptionsRepository>(), std::make_shared<WindowsAppInspector>());
    });
    // Works on the shared connection holder and side panes; the download addresses are settings
    // of the build configuration.
    sl.registerFactory<SpeedtestCubit>([] {
        SpeedtestDependencies deps;
        deps.vpn = sl.get<VpnCubit>();
        deps.results = sl.get<SpeedtestRepository>();
        deps.panes = sl.get<AdaptiveScreenCubit>();
        deps.useRepositories(sl.get<FeedBackRepository>(), sl.get<SubscriptionRepository>(), sl.get<AuthRepository>(),
                             sl.get<ServerRepository>());
        deps.smallFileUrl = ApiConstant::str(QStringLiteral("SPEEDTEST_SMALL_FILE_URL"));
        deps.largeFileUrl = ApiConstant::str(QStringLiteral("SPEEDTEST_LARGE_FILE_URL"));
        deps.downloadPath = QDir(PlatformService::appDirectory()).filePath(QStringLiteral("speedtest"));
        return makeCubit<SpeedtestCubit>(*sl.get<LogHub>(), std::move(deps));
    });

    // Platform services of the helpers (the platform's ports, the flag loader, the server-icon
    // downloader).
    sl.registerLazySingleton<ConnectivityChecker>([] { return std::make_shared<InterfaceConnectivityChecker>(); });
    sl.registerLazySingleton<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    sl.registerLazySingleton<PermissionPort>([] { return std::make_shared<DesktopPermissionPort>(); });
    sl.registerLazySingleton<IconLoaderService>([] { return std::make_shared<IconLoaderService>(*sl.get<LogHub>()); });
    sl.registerLazySingleton<NetworkSvgLoader>([] { return std::make_shared<NetworkSvgLoader>(); });

    // The system's own tools, by absolute path from the system folder only.
    sl.registerLazySingleton<SystemTools>([] { return std::make_shared<SystemTools>(SystemTools::systemToolFolder()); });
    // Shared with the connection holder.
    sl.registerLazySingleton<NetworkErrorCubit>([] {
        NetworkErrorCubit::Deps deps;
        deps.checkHasNetworkConnection = [] { return PlatformService::checkHasNetworkConnection(); };
        deps.currentContext = [] { return NavigatorKey::root().currentContext(); };
        deps.popupHost = []() -> PopupHost* { return NavigatorKey::root().router(); };
        deps.errorPopup = [](const QString& title, const QString& text, const QString& code) -> QWidget* {
            return new ErrorWithLogsPopup(title, text, code);
        };
        return makeCubit<NetworkErrorCubit>(*sl.get<LogHub>(), deps);
    });

    // The API-domain selector (eager, like DioService) with the developer's pinned domain.
    sl.registerLazySingleton<TestDomainStorage>([] { return std::make_shared<TestDomainStorage>(); });
    sl.registerSingleton<ApiDomainService>(std::make_shared<ApiDomainService>(
        log, sl.get<TestDomainStorage>(), [] { return PlatformService::checkHasNetworkConnection(); }));
    sl.registerFactory<TestDomainCubit>([] {
        return makeCubit<TestDomainCubit>(*sl.get<LogHub>(), sl.get<TestDomainStorage>(), sl.get<ApiDomainService>(),
                                          [](int) { sl.get<ExitRoutine>()->start(); });
    });

    // Creating it creates the kill-on-close job object for the cores of this run.
    sl.registerSingleton<JobObjectManagerService>(std::make_shared<JobObjectManagerService>(log));

    // The app shell's window, tray, notifications, popups and way out.
    sl.registerLazySingleton<PopupHost>([] { return std::shared_ptr<PopupHost>(&AppRouter::router(), [](PopupHost*) {}); });
    sl.registerLazySingleton<WindowController>([] {
        Engine* engine = Engine::instance();
        if (!engine || !engine->view())
            throw Exception(QStringLiteral("the window controller needs the engine's window"));
        return std::make_shared<QtWindowController>(engine->view()->window());
    });
    sl.registerLazySingleton<SystemTray>([] { return std::make_shared<QtSystemTray>(); });
    sl.registerLazySingleton<NotificationService>([] {
        return std::make_shared<NotificationService>(systemNotifier(sl.get<SystemTray>()), PlatformService::appDirectory());
    });
    sl.registerLazySingleton<ExitRoutine>([] {
        return std::make_shared<ExitRoutine>(*sl.get<LogHub>(), [] { return exitCleanupOf(sl.find<VpnCubit>()); }, exitProcess);
    });
    Engine::setTerminationHandler([] { sl.get<ExitRoutine>()->start(); });
    PlatformService::setShareSourcePopup([](const ShareRequest& request) { return new DesktopSelectShareSourcePopup(request); });

    // The small app-wide holders, the account and engagement repositories, the about pane.
    sl.registerLazySingleton<AppRepository>([] { return std::make_shared<AppRepository>(sl.get<AppApi>()); });
    sl.registerLazySingleton<AppVersionRepository>(
        [] { return std::make_shared<AppVersionRepository>(sl.get<AppApi>(), sl.get<AppVersionStorage>()); });
    sl.registerLazySingleton<FAQRepository>([] { return std::make_shared<FAQRepository>(sl.get<AppApi>(), sl.get<LanguageStorage>()); });
    sl.registerLazySingleton<FirstRunRepository>([] { return std::make_shared<FirstRunRepository>(sl.get<IsFirstRunStorage>()); });
    sl.registerLazySingleton<NotificationsRepository>(
        [] { return std::make_shared<NotificationsRepository>(sl.get<NotificationsApi>(), sl.get<DeviceInfoStorage>()); });
    sl.registerLazySingleton<PromotionsRepository>([] {
        return std::make_shared<PromotionsRepository>(*sl.get<LogHub>(), sl.get<PromocodeApi>(), sl.get<DeviceInfoStorage>());
    });
    sl.registerLazySingleton<QuestsRepository>(
        [] { return std::make_shared<QuestsRepository>(sl.get<QuestsApi>(), sl.get<DeviceInfoStorage>()); });
    sl.registerFactory<AppCubit>([] { return makeCubit<AppCubit>(*sl.get<LogHub>(), sl.get<AppRepository>()); });
    sl.registerFactory<AutostartCubit>(
        [] { return makeCubit<AutostartCubit>(*sl.get<LogHub>(), systemAutostart(sl.get<SystemTools>())); });
    sl.registerFactory<IsFirsRunCubit>([] { return makeCubit<IsFirsRunCubit>(*sl.get<LogHub>(), sl.get<FirstRunRepository>()); });
    sl.registerFactory<KeyboardCubit>([] { return makeCubit<KeyboardCubit>(*sl.get<LogHub>()); });
    sl.registerFactory<LoggingScreenCubit>(
        [] { return makeCubit<LoggingScreenCubit>(*sl.get<LogHub>(), sl.get<IsLoggingScreenStorage>()); });
    // Filled when the promo-code holder exists: DeeplinkCubit on the shared PromocodeCubit.
    registerAboutUsPane();
    // Filled when the rating popup exists: AboutUsBlock::setRatingPopup([] { return new RatingPopup; }).

    // Built now so that the language repository and its storage exist when the registrations end.
    sl.registerSingleton<DioService>(std::make_shared<DioService>(
        [language = sl.get<LanguageRepository>()] { return language->languageCode(); }, log));
}

QCoro::Task<> Locator::_initDomain(LogHub& log)
{
    // The shared client of every backend REST client: 15 s per phase, read at each request.
    auto domains = sl.get<ApiDomainService>();
    auto client = std::make_shared<HttpClient>(HttpClientOptions::timed());
    client->addInterceptor(std::make_shared<LoggingInterceptor>(log));
    client->addInterceptor(std::make_shared<DomainSwitchInterceptor>(log, *client, *domains));
    sl.registerLazySingleton<HttpClient>([client] { return client; });
    // The stored test domain or the fallback domain, without a request; the race runs later,
    // from the splash screen.
    co_await domains->setInitDomain();
}
