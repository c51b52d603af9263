#include "di/locator.h"

#include "core/config/tray/system_tray.h"
#include "core/config/window/window_controller.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/icons/icon_loader_service.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/logging/logger.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/connectivity_checker.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/platform_service.h"
#include "core/utils/platform/process_exit.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/base_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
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
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/chat_api.h"
#include "data/datasource/remote/feedback_api.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/datasource/remote/http/domain_switch_interceptor.h"
#include "data/datasource/remote/http/logging_interceptor.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/device/device_info_reader.h"
#include "data/device/device_info_service.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/remote/chat_api.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "data/tunnel/host_resolver.h"
#include "di/app_router.h"
#include "di/window_home_holders.h"
#include "engine/engine.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/crash/crash_reporter.h"
#include "foundation/http/http_client.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/process/system_tools.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/screens/webview/web_engine_view_port.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/vpn/v2ray_desktop_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/vpn/vpn_wiring.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/common_widgets/popups/share_source_popup.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/promocode/apply_promocode_popup.h"
#include "presentation/screens/settings/widgets/config_check.h"
#include "presentation/screens/settings/widgets/developer_debug_buttons.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"
#include "presentation/context_menu/context_menu_wiring.h"
#include "presentation/context_menu/exit_routine.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "v2ray_desktop/job_object_manager_service.h"
#include "windows_app_inspector/windows_app_inspector.h"
#include "core/utils/platform/installer_verifier.h"
#include "presentation/bloc/update_app/update_app_sources.h"
#include "presentation/bloc/update_app/update_windows_app_cubit.h"
#include "core/utils/platform/autostart_service.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/common_widgets/tiles/about_us_block.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/chat/chat_source.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/common_widgets/popups/rating_popup.h"
#include "presentation/common_widgets/popups/send_logs.h"
#include "presentation/screens/crashreport/crashreport_result_popups.h"
#include "presentation/screens/support_panes.h"

#include <QCoreApplication>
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

LogHub& logger() { return *sl.get<LogHub>(); }

// The support-chat holders' view of the help-desk client; received attachments must come from
// the help desk's own origin.
std::shared_ptr<ChatSource> helpDeskChat()
{
    const QUrl origin = QUrl(ApiConstant::chatAndDocLink()).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return chatSourceOf(sl.get<ChatRepository>(), origin);
}

} // namespace

QCoro::Task<> Locator::init(LogHub& log)
{
    static const bool closesAtTheEnd = [] {
        // Transfers end while the window and its holders still stand, so every resumed caller
        // finds its owner; the locator's objects go once the window is gone.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { HttpClient::endAllTransfers(); });
        qAddPostRoutine(&Locator::close);
        return true;
    }();
    Q_UNUSED(closesAtTheEnd);
    _di(log);                                                      // 1. rows 1 to 103
    co_await _initDomain(log);                                     // 2. the HTTP client (row 104), the start domain
    co_await sl.get<DeviceInfoService>()->init();                  // 3. the device details
    co_await sl.get<SubaccountRepository>()->initializeDeviceId(); // 4. the device id, made once
    // 5. Probes SQLite before any table is used; a library that cannot be used ends the start-up.
    DatabaseApp::initialize();
    // 6. Creates the connection holder with the shared catalogue, subscription and network-error
    // holders: stale adapters go, and a core left running is re-attached after the first frame.
    co_await sl.get<VpnCubit>()->initialize();
}

void Locator::close() { sl.reset(); }

// The registration table, row by row. Eager rows (2, 3, 102) are built here, in this order;
// lazy singletons are built at their first request and then shared; factories build a new
// instance at every request. A row whose class is not part of the client yet is one line
// beginning "MISSING", which that class's own work replaces.
void Locator::_di(LogHub& log)
{
    // The API-domain selector reads the developer's pinned domain (row 82) at start; it is built
    // before that row, so both rows hand out this one storage.
    const auto testDomainStorage = std::make_shared<TestDomainStorage>();

    /* 1 */ sl.registerLazySingleton<LogHub>([&log] { return std::shared_ptr<LogHub>(&log, [](LogHub*) {}); });
    /* 2 */ sl.registerSingleton<ApiDomainService>(std::make_shared<ApiDomainService>(
        log, testDomainStorage, [] { return PlatformService::checkHasNetworkConnection(); }));
    // 3: creating it creates the kill-on-close job object for the cores of this run.
    /* 3 */ sl.registerSingleton<JobObjectManagerService>(std::make_shared<JobObjectManagerService>(log));
    // 4: the installer it downloads runs only after the signature check against the signer
    // pinned in the build configuration.
    /* 4 */ sl.registerLazySingleton<UpdateAppCubit>([] {
        UpdateWindowsAppCubit::Platform platform;
        platform.programFolder = PlatformService::appDirectory();
        platform.tools = sl.get<SystemTools>();
        platform.verifier = systemInstallerVerifier(ApiConstant::str(QStringLiteral("UPDATE_SIGNER_SHA256")));
        platform.exit = exitProcess;
        return createUpdateAppCubit(logger(),
                                    updateAppSourcesOf(sl.get<AppVersionRepository>(), sl.get<DeviceInfoRepository>(), sl.get<PopupStorage>()),
                                    std::move(platform));
    });
    // 5: the connection holder, on the shared catalogue, subscription and network-error holders.
    // Creating it starts the prefetch of every server configuration.
    /* 5 */ sl.registerLazySingleton<VpnCubit>([] {
        LogHub& hub = logger();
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
        deps.developerUi = std::make_shared<DeveloperNotices>();
        V2rayDesktop::Ports ports = V2rayDesktop::desktopPorts(*sl.get<SystemTools>(), deps.programFolder);
        return V2rayDesktopCubit::create(hub, std::move(deps), std::move(ports), [](std::function<void()> fn) {
            Engine* engine = Engine::instance();
            if (!engine)
                throw Exception(QStringLiteral("no engine"));
            engine->addNextFrameCallback(std::move(fn));
        });
    });
    /* 6 */ sl.registerLazySingleton<AdaptiveScreenCubit>([] { return makeCubit<AdaptiveScreenCubit>(&logger()); });

    // State holders 7 to 39: factories, except the five that other holders work on (rows 24,
    // 28, 31, 36 and row 6 above), which are shared.
    /* 7 */ sl.registerFactory<AppCubit>([] { return makeCubit<AppCubit>(logger(), sl.get<AppRepository>()); });
    // 8: a failed verification deletes the stored account id: the subscription shown is reloaded.
    /* 8 */ sl.registerFactory<AuthCubit>([] {
        auto cubit = makeCubit<AuthCubit>(logger(), sl.get<AuthRepository>(), sl.get<SubscriptionRepository>());
        QObject::connect(cubit.get(), &AuthCubit::accountIdDeleted, cubit.get(), [] {
            const auto subscription = sl.get<SubscriptionInfoCubit>();
            spawn([subscription] { return subscription->initializeActualSubscriptionInfo(true); },
                  QStringLiteral("auth_cubit reload subscription"));
        });
        return cubit;
    });
    // 9: on the system's own start-at-logon mechanism (a logon task on Windows, an XDG entry elsewhere).
    /* 9 */ sl.registerFactory<AutostartCubit>([] { return makeCubit<AutostartCubit>(logger(), systemAutostart(sl.get<SystemTools>())); });
    /* 10 */ sl.registerFactory<CanUsePromocodeCubit>([] { return makeCubit<CanUsePromocodeCubit>(logger(), sl.get<CanUsePromocodeStorage>()); });
    /* 11 */ sl.registerFactory<ChatCubit>([] { return makeCubit<ChatCubit>(logger(), helpDeskChat()); });
    // 12: sends through the help desk; the form's handle comes from the stored messenger handle.
    /* 12 */ sl.registerFactory<CrashreportCubit>([] {
        return makeCubit<CrashreportCubit>(logger(), helpDeskChat(), [feedback = sl.get<FeedBackRepository>()] {
            return feedback->getUserTelegram();
        });
    });
    // 13: on the shared promo-code holder (row 28), so the page and the deep link show one state.
    /* 13 */ sl.registerFactory<DeeplinkCubit>([] {
        const auto promocode = sl.get<PromocodeCubit>();
        DeeplinkCubit::Deps deps;
        deps.applyCode = [promocode](QString code) { return promocode->applyCode(std::move(code)); };
        deps.resultPopup = [promocode]() -> QWidget* {
            const std::optional<PromocodePopupMode> mode = promocode->getApplyCodePopupMode();
            if (!mode)
                return nullptr;
            return new ApplyPromocodePopup({.mode = *mode, .days = promocode->state().daysPromocode});
        };
        deps.currentContext = [] { return NavigatorKey::root().currentContext(); };
        deps.routerPathList = []() -> QStringList {
            Router* router = NavigatorKey::root().router();
            return router ? router->currentLocations() : QStringList();
        };
        deps.openFullScreen = [](QWidget* popup) -> QCoro::Task<> {
            co_await PlatformService::openPopup(popup, {.isFullScreen = true});
        };
        return makeCubit<DeeplinkCubit>(logger(), std::move(deps));
    });
    /* 14 */ sl.registerFactory<DeviceInfoCubit>([] { return makeCubit<DeviceInfoCubit>(logger(), sl.get<DeviceInfoRepository>()); });
    /* 15 */ sl.registerFactory<DiscountTimerCubit>([] { return makeCubit<DiscountTimerCubit>(); });
    /* 16 */ sl.registerFactory<DnsCubit>([] {
        return makeCubit<DnsCubit>(logger(), sl.get<DnsStorage>(), sl.get<DnsRepository>(), std::make_shared<SystemHostResolver>());
    });
    /* 17 */ sl.registerFactory<ExceptionsCubit>([] {
        return makeCubit<ExceptionsCubit>(logger(), sl.get<ExceptionsRepository>(), std::make_shared<WindowsAppInspector>());
    });
    /* 18 */ sl.registerFactory<FAQCubit>([] {
        return makeCubit<FAQCubit>(logger(), [faq = sl.get<FAQRepository>()] { return faq->getFAQList(); });
    });
    /* 19 */ sl.registerFactory<IsFirsRunCubit>([] { return makeCubit<IsFirsRunCubit>(logger(), sl.get<FirstRunRepository>()); });
    /* 20 */ sl.registerFactory<KeyboardCubit>([] { return makeCubit<KeyboardCubit>(logger()); });
    /* 21 */ sl.registerFactory<KillSwitchCubit>([] { return makeCubit<KillSwitchCubit>(sl.get<KillSwitchStorage>()); });
    /* 22 */ sl.registerFactory<LanguageCubit>([] { return makeCubit<LanguageCubit>(logger(), sl.get<LanguageRepository>()); });
    /* 23 */ sl.registerFactory<LoggingScreenCubit>([] { return makeCubit<LoggingScreenCubit>(logger(), sl.get<IsLoggingScreenStorage>()); });
    // 24: shared with the connection holder.
    /* 24 */ sl.registerLazySingleton<NetworkErrorCubit>([] {
        NetworkErrorCubit::Deps deps;
        deps.checkHasNetworkConnection = [] { return PlatformService::checkHasNetworkConnection(); };
        deps.currentContext = [] { return NavigatorKey::root().currentContext(); };
        deps.popupHost = []() -> PopupHost* { return NavigatorKey::root().router(); };
        deps.errorPopup = [](const QString& title, const QString& text, const QString& code) -> QWidget* {
            return new ErrorWithLogsPopup(title, text, code, programSendLogs());
        };
        return makeCubit<NetworkErrorCubit>(logger(), deps);
    });
    /* 25 */ sl.registerFactory<NotificationsCubit>([] { return makeCubit<NotificationsCubit>(logger(), sl.get<NotificationsRepository>()); });
    /* 26 */ sl.registerFactory<OnboardingCubit>([] { return makeCubit<OnboardingCubit>(logger()); });
    /* 27 */ sl.registerFactory<PopupCubit>([] { return makeCubit<PopupCubit>(sl.get<PopupRepository>(), sl.get<SubscriptionRepository>()); });
    // 28: shared with the deep-link holder.
    /* 28 */ sl.registerLazySingleton<PromocodeCubit>([] { return makeCubit<PromocodeCubit>(logger(), sl.get<PromotionsRepository>()); });
    /* 29 */ sl.registerFactory<QuestsCubit>([] {
        return makeCubit<QuestsCubit>(logger(), sl.get<QuestsRepository>(), sl.get<ChatRepository>());
    });
    // 30: the feedback goes to the support conversation through the help-desk client.
    /* 30 */ sl.registerFactory<RatingCubit>([] {
        return makeCubit<RatingCubit>(logger(), RatingCubit::Repositories{.appVersion = sl.get<AppVersionRepository>(),
                                                                          .popups = sl.get<PopupRepository>(),
                                                                          .firstRun = sl.get<FirstRunRepository>(),
                                                                          .vpn = sl.get<VpnRepository>(),
                                                                          .chat = helpDeskChat()});
    });
    // 31: shared with the connection holder.
    /* 31 */ sl.registerLazySingleton<ServerCubit>([] {
        return makeCubit<ServerCubit>(logger(), sl.get<ServerRepository>(), sl.get<SubscriptionRepository>(), sl.get<LanguageStorage>());
    });
    /* 32 */ sl.registerFactory<ServerSheetCubit>([] { return makeCubit<ServerSheetCubit>(logger()); });
    // 33: works on the shared connection holder and side panes; the download addresses are
    // settings of the build configuration.
    /* 33 */ sl.registerFactory<SpeedtestCubit>([] {
        SpeedtestDependencies deps;
        deps.vpn = sl.get<VpnCubit>();
        deps.results = sl.get<SpeedtestRepository>();
        deps.panes = sl.get<AdaptiveScreenCubit>();
        deps.useRepositories(sl.get<FeedBackRepository>(), sl.get<SubscriptionRepository>(), sl.get<AuthRepository>(),
                             sl.get<ServerRepository>());
        deps.smallFileUrl = ApiConstant::str(QStringLiteral("SPEEDTEST_SMALL_FILE_URL"));
        deps.largeFileUrl = ApiConstant::str(QStringLiteral("SPEEDTEST_LARGE_FILE_URL"));
        deps.downloadPath = QDir(PlatformService::appDirectory()).filePath(QStringLiteral("speedtest"));
        deps.speedtestPopup = [] { return new SpeedtestCheckPopup; };
        deps.configCheckPopup = [] { return new ConfigCheckPopup; };
        return makeCubit<SpeedtestCubit>(logger(), std::move(deps));
    });
    /* 34 */ sl.registerFactory<StoryCubit>([] { return makeCubit<StoryCubit>(); });
    /* 35 */ sl.registerFactory<SubaccountCubit>([] { return makeCubit<SubaccountCubit>(logger(), sl.get<SubaccountRepository>()); });
    // 36: shared with the connection holder.
    /* 36 */ sl.registerLazySingleton<SubscriptionInfoCubit>([] {
        return makeCubit<SubscriptionInfoCubit>(logger(), sl.get<SubscriptionRepository>(), sl.get<PaymentRepository>(),
                                                sl.get<AuthRepository>(), sl.get<SubaccountRepository>(), sl.get<PopupRepository>());
    });
    /* 37 */ sl.registerFactory<PurchaseCubit>(
        [] { return makeCubit<PurchaseCubit>(logger(), sl.get<PaymentRepository>(), sl.get<SubscriptionRepository>()); });
    /* 38 */ sl.registerFactory<TestDomainCubit>([] {
        // Ends the process as it stands: no disconnect, the kill switch left as it is; the job
        // object ends a core started in this run.
        return makeCubit<TestDomainCubit>(logger(), sl.get<TestDomainStorage>(), sl.get<ApiDomainService>(), exitProcess);
    });
    /* 39 */ sl.registerFactory<ThemeCubit>([] { return makeCubit<ThemeCubit>(logger(), sl.get<ThemeStorage>()); });

    // Repositories 40 to 60.
    /* 40 */ sl.registerLazySingleton<AuthRepository>([] {
        return std::make_shared<AuthRepository>(sl.get<AuthApi>(), sl.get<DeviceInfoStorage>(), sl.get<DeviceInfoService>());
    });
    /* 41 */ sl.registerLazySingleton<AppRepository>([] { return std::make_shared<AppRepository>(sl.get<AppApi>()); });
    /* 42 */ sl.registerLazySingleton<AppVersionRepository>([] { return std::make_shared<AppVersionRepository>(sl.get<AppApi>(), sl.get<AppVersionStorage>()); });
    /* 43 */ sl.registerLazySingleton<ChatRepository>([] {
        return std::make_shared<ChatRepository>(logger(), sl.get<ChatApi>(), sl.get<ChatStorage>(), sl.get<DeviceInfoStorage>(),
                                                sl.get<Logger>());
    });
    /* 44 */ sl.registerLazySingleton<DeviceInfoRepository>([] {
        return std::make_shared<DeviceInfoRepository>(logger(), sl.get<IpApi>(), sl.get<DeviceInfoStorage>(), sl.get<AppVersionStorage>());
    });
    /* 45 */ sl.registerLazySingleton<DnsRepository>(
        [] { return std::make_shared<DnsRepository>(sl.get<AppApi>(), sl.get<DnsCustomServersDatabase>()); });
    /* 46 */ sl.registerLazySingleton<ExceptionsRepository>([] {
        return std::make_shared<ExceptionsRepository>(sl.get<AppApi>(), sl.get<DeviceInfoStorage>(), sl.get<AppExceptionsDatabase>(),
                                                      logger(), std::make_shared<WindowsAppInspector>());
    });
    /* 47 */ sl.registerLazySingleton<FAQRepository>([] { return std::make_shared<FAQRepository>(sl.get<AppApi>(), sl.get<LanguageStorage>()); });
    /* 48 */ sl.registerLazySingleton<FeedBackRepository>([] {
        return std::make_shared<FeedBackRepository>(sl.get<Logger>(), sl.get<AppApi>(), sl.get<FeedBackApi>(), sl.get<DeviceInfoStorage>());
    });
    /* 49 */ sl.registerLazySingleton<FirstRunRepository>([] { return std::make_shared<FirstRunRepository>(sl.get<IsFirstRunStorage>()); });
    /* 50 */ sl.registerLazySingleton<NotificationsRepository>([] { return std::make_shared<NotificationsRepository>(sl.get<NotificationsApi>(), sl.get<DeviceInfoStorage>()); });
    /* 51 */ sl.registerLazySingleton<LanguageRepository>([] { return std::make_shared<LanguageRepository>(sl.get<LanguageStorage>()); });
    /* 52 */ sl.registerLazySingleton<PaymentRepository>(
        [] { return std::make_shared<PaymentRepository>(sl.get<PaymentApi>(), sl.get<DeviceInfoStorage>()); });
    /* 53 */ sl.registerLazySingleton<PopupRepository>([] { return std::make_shared<PopupRepository>(sl.get<PopupStorage>()); });
    /* 54 */ sl.registerLazySingleton<PromotionsRepository>([] { return std::make_shared<PromotionsRepository>(logger(), sl.get<PromocodeApi>(), sl.get<DeviceInfoStorage>()); });
    /* 55 */ sl.registerLazySingleton<QuestsRepository>([] { return std::make_shared<QuestsRepository>(sl.get<QuestsApi>(), sl.get<DeviceInfoStorage>()); });
    /* 56 */ sl.registerLazySingleton<ServerRepository>([] {
        return std::make_shared<ServerRepository>(logger(), sl.get<ServerApi>(), sl.get<DeviceInfoStorage>(),
                                                  sl.get<SubscriptionServersDatabase>(), sl.get<SelectedServerStorage>(),
                                                  sl.get<IconLoaderService>(), sl.get<SubscriptionApi>(),
                                                  sl.get<ServersConfigDatabase>(), sl.get<SpeedtestStorage>());
    });
    /* 57 */ sl.registerLazySingleton<SpeedtestRepository>([] { return std::make_shared<SpeedtestRepository>(sl.get<SpeedtestStorage>()); });
    /* 58 */ sl.registerLazySingleton<SubaccountRepository>([] {
        return std::make_shared<SubaccountRepository>(logger(), sl.get<SubaccountApi>(), sl.get<DeviceInfoService>(),
                                                      sl.get<DeviceInfoStorage>());
    });
    /* 59 */ sl.registerLazySingleton<SubscriptionRepository>([] {
        return std::make_shared<SubscriptionRepository>(logger(), sl.get<SubscriptionApi>(), sl.get<DeviceInfoStorage>(),
                                                        sl.get<SubscriptionInfoDatabase>(), sl.get<SubscriptionStorage>());
    });
    /* 60 */ sl.registerLazySingleton<VpnRepository>([] { return std::make_shared<VpnRepository>(sl.get<VpnStorage>()); });

    // REST clients and services 61 to 75; the clients use the shared HTTP client (row 104).
    /* 61 */ sl.registerLazySingleton<AppApi>([] { return std::make_shared<AppApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 62 */ sl.registerLazySingleton<AuthApi>([] { return std::make_shared<AuthApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    // 63: the help desk of the support chat, on a client of its own, not the backend's.
    /* 63 */ sl.registerLazySingleton<ChatApi>([] { return std::make_shared<ChatApi>(); });
    /* 64 */ sl.registerLazySingleton<DeviceInfoService>([] {
        return std::make_shared<DeviceInfoService>(logger(), sl.get<DeviceInfoRepository>(), sl.get<DeviceInfoStorage>(),
                                                   DeviceInfoReader::system(), ApiConstant::secretKey());
    });
    /* 65 */ sl.registerLazySingleton<FeedBackApi>([] { return std::make_shared<FeedBackApi>(logger(), sl.get<DioService>()); });
    /* 66 */ sl.registerLazySingleton<IconLoaderService>([] { return std::make_shared<IconLoaderService>(logger()); });
    /* 67 */ sl.registerLazySingleton<IpApi>([] { return std::make_shared<IpApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 68 */ sl.registerLazySingleton<Logger>([] {
        Logger::Identity identity;
        identity.userId = [] { return sl.get<DeviceInfoStorage>()->getUserId(); };
        identity.telegram = [] { return sl.get<DeviceInfoStorage>()->getUserTelegram(); };
        identity.storedEmail = [] { return sl.get<DeviceInfoStorage>()->getUserEmail(); };
        return std::make_shared<Logger>(logger(), PlatformService::appDirectory(), std::move(identity), sl.get<CrashReporter>().get());
    });
    /* 69 */ sl.registerLazySingleton<NotificationsApi>([] { return std::make_shared<NotificationsApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 70 */ sl.registerLazySingleton<PaymentApi>([] { return std::make_shared<PaymentApi>(logger(), sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 71 */ sl.registerLazySingleton<PromocodeApi>([] { return std::make_shared<PromocodeApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 72 */ sl.registerLazySingleton<QuestsApi>([] { return std::make_shared<QuestsApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 73 */ sl.registerLazySingleton<ServerApi>([] { return std::make_shared<ServerApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 74 */ sl.registerLazySingleton<SubaccountApi>([] { return std::make_shared<SubaccountApi>(sl.get<HttpClient>(), sl.get<DioService>()); });
    /* 75 */ sl.registerLazySingleton<SubscriptionApi>([] { return std::make_shared<SubscriptionApi>(sl.get<HttpClient>(), sl.get<DioService>()); });

    // Storages and tables 76 to 101: each storage fetches the process-wide preference store at its
    // first operation; each table lies in the one database file in the program folder and starts
    // creating itself, unawaited, when it is built.
    /* 76 */ sl.registerLazySingleton<AppExceptionsDatabase>([] {
        return makeTable<AppExceptionsDatabase>(&AppExceptionsDatabase::createAppExceptionsTable,
                                                "app_exceptions_database createAppExceptionsTable");
    });
    /* 77 */ sl.registerLazySingleton<AppVersionStorage>([] { return std::make_shared<AppVersionStorage>(); });
    /* 78 */ sl.registerLazySingleton<BaseStorage>([] { return std::make_shared<BaseStorage>(); });
    /* 79 */ sl.registerLazySingleton<CanUsePromocodeStorage>([] { return std::make_shared<CanUsePromocodeStorage>(); });
    /* 80 */ sl.registerLazySingleton<ChatStorage>([] { return std::make_shared<ChatStorage>(nullptr, &logger()); });
    /* 81 */ sl.registerLazySingleton<DatabaseApp>([] { return std::make_shared<DatabaseApp>(PlatformService::appDirectory()); });
    /* 82 */ sl.registerLazySingleton<TestDomainStorage>([testDomainStorage] { return testDomainStorage; });
    /* 83 */ sl.registerLazySingleton<DeviceInfoStorage>([] { return std::make_shared<DeviceInfoStorage>(logger()); });
    /* 84 */ sl.registerLazySingleton<DnsStorage>([] { return std::make_shared<DnsStorage>(); });
    /* 85 */ sl.registerLazySingleton<DnsCustomServersDatabase>([] {
        return makeTable<DnsCustomServersDatabase>(&DnsCustomServersDatabase::createDnsServersTable,
                                                   "dns_custom_servers_database createDnsServersTable");
    });
    /* 86 */ sl.registerLazySingleton<IsFirstRunStorage>([] { return std::make_shared<IsFirstRunStorage>(); });
    /* 87 */ sl.registerLazySingleton<IsLoggingScreenStorage>([] { return std::make_shared<IsLoggingScreenStorage>(); });
    /* 88 */ sl.registerLazySingleton<KillSwitchStorage>([] { return std::make_shared<KillSwitchStorage>(); });
    /* 89 */ sl.registerLazySingleton<LanguageStorage>([] { return std::make_shared<LanguageStorage>(); });
    /* 90 */ sl.registerLazySingleton<NotificationsStorage>([] { return std::make_shared<NotificationsStorage>(); });
    /* 91 */ sl.registerLazySingleton<PopupStorage>([] { return std::make_shared<PopupStorage>(); });
    /* 92 */ sl.registerLazySingleton<PlanStorage>([] { return std::make_shared<PlanStorage>(); });
    /* 93 */ sl.registerLazySingleton<PremiumStorage>([] { return std::make_shared<PremiumStorage>(); });
    /* 94 */ sl.registerLazySingleton<SelectedServerStorage>([] { return std::make_shared<SelectedServerStorage>(logger()); });
    /* 95 */ sl.registerLazySingleton<ServersConfigDatabase>([] {
        return makeTable<ServersConfigDatabase>(&ServersConfigDatabase::createServerConfigTable,
                                                "servers_config_database createServerConfigTable");
    });
    /* 96 */ sl.registerLazySingleton<SpeedtestStorage>([] { return std::make_shared<SpeedtestStorage>(); });
    /* 97 */ sl.registerLazySingleton<SubscriptionInfoDatabase>([] {
        return makeTable<SubscriptionInfoDatabase>(&SubscriptionInfoDatabase::createSubscriptionInfoTable,
                                                   "subscription_info_database createSubscriptionInfoTable");
    });
    /* 98 */ sl.registerLazySingleton<SubscriptionStorage>([] { return std::make_shared<SubscriptionStorage>(); });
    /* 99 */ sl.registerLazySingleton<SubscriptionServersDatabase>([] {
        return makeTable<SubscriptionServersDatabase>(&SubscriptionServersDatabase::createServersTable,
                                                      "subscription_servers_database createServersTable");
    });
    /* 100 */ sl.registerLazySingleton<ThemeStorage>([] { return std::make_shared<ThemeStorage>(); });
    /* 101 */ sl.registerLazySingleton<VpnStorage>([] { return std::make_shared<VpnStorage>(nullptr, &logger()); });
    // 102: built now, so the language repository and its storage exist when the registrations end.
    /* 102 */ sl.registerSingleton<DioService>(std::make_shared<DioService>(
        [language = sl.get<LanguageRepository>()] { return language->languageCode(); }, log));
    /* 103 */ sl.registerLazySingleton<ConnectivityChecker>([] { return std::make_shared<InterfaceConnectivityChecker>(); });

    // This client's own shared objects beside the table: the crash reporter, the platform's
    // ports, the flag loader, the system's tools, and the app shell's window, tray,
    // notifications, popups and way out. None is built here.
    sl.registerLazySingleton<CrashReporter>([] { return std::make_shared<CrashReporter>(); });
    sl.registerLazySingleton<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    sl.registerLazySingleton<PermissionPort>([] { return std::make_shared<DesktopPermissionPort>(); });
    sl.registerLazySingleton<NetworkSvgLoader>([] { return std::make_shared<NetworkSvgLoader>(); });
    // The payment page's web view: Chromium starts with the first one.
    sl.registerLazySingleton<WebViewFactory>([] {
        return std::make_shared<WebViewFactory>(WebViewFactory{[] {
            return std::make_unique<WebEngineViewPort>(&logger(), WebEngineViewPort::configuredTrustedCertificates());
        }});
    });
    // By absolute path from the system folder only.
    sl.registerLazySingleton<SystemTools>([] { return std::make_shared<SystemTools>(SystemTools::systemToolFolder()); });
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
        return std::make_shared<ExitRoutine>(logger(), [] { return exitCleanupOf(sl.find<VpnCubit>()); }, exitProcess);
    });
    Engine::setTerminationHandler([] { sl.get<ExitRoutine>()->start(); });
    PlatformService::setShareSourcePopup([](const ShareRequest& request) { return new DesktopSelectShareSourcePopup(request, sl.get<UrlLauncher>(), &logger()); });
    registerAboutUsPane(&log);
    AboutUsBlock::setRatingPopup([] { return new RatingPopup; });
    // The results of "Send logs" in the error popups, and the support views of the side panes.
    sl.registerLazySingleton<SendLogsResultPopups>([] {
        return std::make_shared<SendLogsResultPopups>(SendLogsResultPopups{
            .sent = [] { return new CrashreportSendSuccessPopup; }, .failed = [] { return new CrashreportSendErrorPopup; }});
    });
    registerSupportPanes([&log] { return PictureSource{sl.find<NetworkSvgLoader>(), &log}; });
    registerHomePanes(windowHomeHolders);
}

QCoro::Task<> Locator::_initDomain(LogHub& log)
{
    // The shared client of every backend REST client: 15 s per phase, read at each request.
    auto domains = sl.get<ApiDomainService>();
    auto client = std::make_shared<HttpClient>(HttpClientOptions::timed());
    client->addInterceptor(std::make_shared<LoggingInterceptor>(log));
    client->addInterceptor(std::make_shared<DomainSwitchInterceptor>(log, *client, *domains));
    /* 104 */ sl.registerLazySingleton<HttpClient>([client] { return client; });
    // The stored test domain or the fallback domain, without a request; the race runs later,
    // from the splash screen.
    co_await domains->setInitDomain();
}
