// The app-wide state holders: factories, except the ones other holders work on, which are shared.

#include "di/locator_areas.h"
#include "di/window_home_holders.h"
#include "presentation/window_holders.h"

#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/autostart_service.h"
#include "core/utils/platform/installer_verifier.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/open_popup.h"
#include "core/utils/platform/process_exit.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/remote/http/api_domain_service.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/feed_back_repository.h"
#include "data/repositories/first_run_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "data/tunnel/host_resolver.h"
#include "foundation/core/async.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/process/system_tools.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/popup_host.h"
#include "foundation/router/router.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/chat/chat_source.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/update_app/update_app_sources.h"
#include "presentation/bloc/update_app/update_windows_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/settings/widgets/config_check.h"
#include "presentation/screens/settings/widgets/speedtest_popups.h"
#include "windows_app_inspector/windows_app_inspector.h"

#include <QDir>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <limits>

namespace {

// The support-chat holders' view of the help-desk client; received attachments must come from
// the help desk's own origin.
std::shared_ptr<ChatSource> helpDeskChat()
{
    // Keeps scheme, host and any port; path, query and fragment go. With path /widget and query
    // id=5 in the configured link, neither is left in origin, so the value stands for the whole
    // server and not for one page of it.
    const QUrl origin = QUrl(ApiConstant::chatAndDocLink()).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return chatSourceOf(sl.get<ChatRepository>(), origin);
}

} // namespace

// The holders other holders work on: one instance each.
void locator::registerSharedHolders()
{
    // The installer it downloads runs only after the signature check against the signer pinned
    // in the build configuration.
    sl.registerLazySingleton<UpdateAppCubit>([] {
        // None of this runs at registration: registerSharedHolders comes before the repositories,
        // storages and platform services are registered, so the sl lookups must stay inside the
        // factory.
        UpdateWindowsAppCubit::Platform platform;
        platform.programFolder = programFolder();
        platform.tools = sl.get<SystemTools>();
        platform.verifier = systemInstallerVerifier(ApiConstant::str(QStringLiteral("UPDATE_SIGNER_SHA256")));
        platform.exit = exitProcess;
        platform.openLink = [links = sl.get<LinkService>()](QString url) { return links->openLink(std::move(url)); };
        return createUpdateAppCubit(logger(),
                                    updateAppSourcesOf(sl.get<AppVersionRepository>(), sl.get<DeviceInfoRepository>(), sl.get<PopupStorage>()),
                                    std::move(platform));
    });
    // The side panes, shared with the speed-test holder.
    sl.registerLazySingleton<AdaptiveScreenCubit>([] { return makeCubit<AdaptiveScreenCubit>(&logger()); });
    // Shared with the connection holder.
    sl.registerLazySingleton<NetworkErrorCubit>([] {
        NetworkErrorCubit::Deps deps;
        // The function itself is stored, so the network is checked at each call and not once when
        // the holder is made.
        deps.checkHasNetworkConnection = hasNetworkConnection;
        // Context and router are looked up at each call. The holder is made with the connection
        // holder during Locator::init, and a value taken then would stay null if there was no view
        // yet, or go stale when the view changes.
        deps.currentContext = [] { return NavigatorKey::root().currentContext(); };
        // Null while the root key has no router, so the result has to be tested before a popup is
        // opened on it.
        deps.popupHost = []() -> PopupHost* { return NavigatorKey::root().router(); };
        deps.errorPopup = [](const QString& title, const QString& text, const QString& code) -> QWidget* {
            return new ErrorWithLogsPopup(title, text, code, programSendLogs());
        };
        return makeCubit<NetworkErrorCubit>(logger(), appClock(), deps);
    });
    // Shared with the deep-link holder.
    sl.registerLazySingleton<PromocodeCubit>([] { return makeCubit<PromocodeCubit>(logger(), sl.get<PromotionsRepository>()); });
    // Shared with the connection holder.
    sl.registerLazySingleton<ServerCubit>([] {
        // One instance: the window's locator passes this same object on, so a change of state made
        // from a page is seen by the connection holder. With a factory here the two would drift
        // apart.
        return makeCubit<ServerCubit>(logger(), appClock(), sl.get<ServerRepository>(), sl.get<SubscriptionRepository>(), sl.get<LanguageStorage>());
    });
    // Shared with the connection holder.
    sl.registerLazySingleton<SubscriptionInfoCubit>([] {
        // The reload after a deleted account id, in registerAccountHolders, asks sl for this
        // holder and relies on getting the instance the window shows; a factory here would reload
        // a copy that no page listens to.
        return makeCubit<SubscriptionInfoCubit>(logger(), appClock(), sl.get<SubscriptionRepository>(), sl.get<PaymentRepository>(),
                                                sl.get<AuthRepository>(), sl.get<SubaccountRepository>(), sl.get<PopupRepository>());
    });
}

// Sign-in, account, subscription, purchase and promo codes.
void locator::registerAccountHolders()
{
    // A failed verification deletes the stored account id: the subscription shown is reloaded.
    sl.registerFactory<AuthCubit>([] {
        auto cubit = makeCubit<AuthCubit>(logger(), appClock(), sl.get<AuthRepository>(), sl.get<SubscriptionRepository>());
        // The cubit is both sender and context, so the connection ends with it and needs no
        // disconnect. The lambda must not capture the cubit's shared pointer: the connection would
        // then keep its own sender alive.
        QObject::connect(cubit.get(), &AuthCubit::accountIdDeleted, cubit.get(), [] {
            // Looked up when the signal comes, so making an AuthCubit does not also make the
            // subscription holder.
            const auto subscription = sl.get<SubscriptionInfoCubit>();
            // The reload is not awaited, since a signal handler cannot wait for it. The captured
            // shared pointer keeps the holder for as long as the closure is kept.
            spawn([subscription] { return subscription->initializeActualSubscriptionInfo(true); },
                  QStringLiteral("auth_cubit reload subscription"));
        });
        return cubit;
    });
    sl.registerFactory<CanUsePromocodeCubit>([] { return makeCubit<CanUsePromocodeCubit>(logger(), sl.get<CanUsePromocodeStorage>()); });
    // On the shared promo-code holder, so the page and the deep link show one state.
    sl.registerFactory<DeeplinkCubit>([] {
        const auto promocode = sl.get<PromocodeCubit>();
        DeeplinkCubit::Deps deps;
        deps.applyCode = [promocode](QString code) { return promocode->applyCode(std::move(code)); };
        deps.resultPopup = [promocode]() -> QWidget* {
            // Read when the popup is asked for, so the code has to be applied first. With no mode
            // there is nothing to show and the result is null. The days are read in the same call,
            // so mode and days come from one state.
            const std::optional<PromocodePopupMode> mode = promocode->getApplyCodePopupMode();
            if (!mode)
                return nullptr;
            // Subscription, servers, panes and clock are passed as bare pointers that the popup
            // does not own, so those objects must stay in place while it is open.
            return new ApplyPromocodePopup({.mode = *mode,
                                            .days = promocode->state().daysPromocode,
                                            .subscription = readHolder<SubscriptionInfoCubit>().get(),
                                            .servers = readHolder<ServerCubit>().get(),
                                            .panes = readHolder<AdaptiveScreenCubit>().get(),
                                            .navigator = Navigator(NavigatorKey::root()),
                                            .goToSubscription = SubscriptionNavigation::road(),
                                            .clock = &appClock()});
        };
        deps.currentContext = [] { return NavigatorKey::root().currentContext(); };
        deps.routerPathList = []() -> QStringList {
            // With no router there are no locations, and the answer is an empty list; the caller
            // cannot tell that from a router that has none.
            Router* router = NavigatorKey::root().router();
            return router ? router->currentLocations() : QStringList();
        };
        // popup must be a live widget, as its destroyed signal is what ends the wait. The caller
        // gets control back after the page has gone, so it must not use the pointer afterwards.
        deps.openFullScreen = [](QWidget* popup) -> QCoro::Task<> {
            // A full-window page's opening completes at once; the home screen's start-up waits
            // for the page to close, so that its own popups do not cover the result.
            // The page is deleted when it closes; a 0 ms hop carries that to this frame, which
            // cannot await a signal of the object being deleted. The timer runs (at its longest
            // interval) until then, since awaiting a timer that does not run ends at once.
            QTimer closed;
            // Single shot, so the timer is stopped once it has fired. If the page is destroyed
            // while openPopup is still being awaited, the 0 ms shot may fire before the last
            // await, which then finds a stopped timer and ends at once.
            closed.setSingleShot(true);
            // The longest interval is 2147483647 ms, about 24.8 days: a page left open longer than
            // that would no longer hold the caller back.
            closed.start(std::numeric_limits<int>::max());
            // Connected before the page is opened, so a page that closes during opening is not
            // missed. closed is also the context object: if this frame is destroyed first, the
            // connection goes with the timer and the captured reference is not used again.
            QObject::connect(popup, &QObject::destroyed, &closed, [&closed] { closed.start(0); });
            co_await openPopup(sl.get<PopupHost>(), popup, {.isFullScreen = true});
            // start(0) restarts the running timer, and its timeout comes from the event loop, so
            // the caller resumes outside the page's destructor.
            co_await closed;
        };
        return makeCubit<DeeplinkCubit>(logger(), std::move(deps));
    });
    sl.registerFactory<DeviceInfoCubit>([] { return makeCubit<DeviceInfoCubit>(logger(), sl.get<DeviceInfoRepository>()); });
    sl.registerFactory<SubaccountCubit>([] { return makeCubit<SubaccountCubit>(logger(), appClock(), sl.get<SubaccountRepository>()); });
    sl.registerFactory<PurchaseCubit>(
        [] { return makeCubit<PurchaseCubit>(logger(), appClock(), sl.get<PaymentRepository>(), sl.get<SubscriptionRepository>()); });
}

// The help desk, feedback, questions and notifications.
void locator::registerSupportHolders()
{
    // The kit's popups reach the chat through the window's SupportChatPort entry, which hands out
    // the window's ChatCubit; another request to sl would make a chat state apart from the one
    // shown.
    sl.registerFactory<ChatCubit>(
        [] { return makeCubit<ChatCubit>(logger(), appClock(), helpDeskChat(), ChatCubit::desktopPlatform(sl.get<LinkService>())); });
    // Sends through the help desk; the form's handle comes from the stored messenger handle.
    sl.registerFactory<CrashreportCubit>([] {
        // The handle is read when the holder calls the function, so it is not fixed at the time
        // the holder is made. The captured shared pointer keeps the repository for that call.
        return makeCubit<CrashreportCubit>(logger(), helpDeskChat(), [feedback = sl.get<FeedBackRepository>()] {
            return feedback->getUserTelegram();
        });
    });
    sl.registerFactory<FAQCubit>([] {
        return makeCubit<FAQCubit>(logger(), [faq = sl.get<FAQRepository>()] { return faq->getFAQList(); });
    });
    sl.registerFactory<NotificationsCubit>([] { return makeCubit<NotificationsCubit>(logger(), sl.get<NotificationsRepository>()); });
    sl.registerFactory<QuestsCubit>([] {
        // Takes the chat repository itself, not the origin-bound source that helpDeskChat() gives
        // the chat, crash-report and rating holders.
        return makeCubit<QuestsCubit>(logger(), appClock(), sl.get<QuestsRepository>(), sl.get<ChatRepository>());
    });
    // The feedback goes to the support conversation through the help-desk client.
    sl.registerFactory<RatingCubit>([] {
        // The designated initialisers must follow the order in which RatingCubit::Repositories
        // declares its members; C++ rejects another order.
        return makeCubit<RatingCubit>(logger(), appClock(), RatingCubit::Repositories{.appVersion = sl.get<AppVersionRepository>(),
                                                                          .popups = sl.get<PopupRepository>(),
                                                                          .firstRun = sl.get<FirstRunRepository>(),
                                                                          .vpn = sl.get<VpnRepository>(),
                                                                          .chat = helpDeskChat()},
                                      [links = sl.get<LinkService>()](QString url) { return links->openLink(std::move(url)); });
    });
}

// The settings pages.
void locator::registerSettingsHolders()
{
    // On the system's own start-at-logon mechanism (a logon task on Windows, an XDG entry elsewhere).
    sl.registerFactory<AutostartCubit>([] { return makeCubit<AutostartCubit>(logger(), systemAutostart(sl.get<SystemTools>())); });
    sl.registerFactory<DnsCubit>([] {
        return makeCubit<DnsCubit>(logger(), sl.get<DnsStorage>(), sl.get<DnsRepository>(), std::make_shared<SystemHostResolver>(appClock()));
    });
    sl.registerFactory<ExceptionsCubit>([] {
        return makeCubit<ExceptionsCubit>(logger(), sl.get<ExceptionsRepository>(), std::make_shared<WindowsAppInspector>());
    });
    sl.registerFactory<KillSwitchCubit>([] { return makeCubit<KillSwitchCubit>(sl.get<KillSwitchStorage>()); });
    sl.registerFactory<LanguageCubit>([] { return makeCubit<LanguageCubit>(logger(), sl.get<LanguageRepository>()); });
    sl.registerFactory<LoggingScreenCubit>([] { return makeCubit<LoggingScreenCubit>(logger(), sl.get<IsLoggingScreenStorage>()); });
    // Works on the shared connection holder and side panes; the download addresses are
    // settings of the build configuration.
    sl.registerFactory<SpeedtestCubit>([] {
        SpeedtestDependencies deps;
        // A speed-test holder is made for each request, but the connection and the panes are the
        // shared ones, so two holders would act on one tunnel. Code that belongs to the window
        // should therefore take the window's holder and not a new one from sl.
        deps.vpn = sl.get<VpnCubit>();
        deps.results = sl.get<SpeedtestRepository>();
        deps.panes = sl.get<AdaptiveScreenCubit>();
        deps.useRepositories(sl.get<FeedBackRepository>(), sl.get<SubscriptionRepository>(), sl.get<AuthRepository>(),
                             sl.get<ServerRepository>());
        deps.smallFileUrl = ApiConstant::str(QStringLiteral("SPEEDTEST_SMALL_FILE_URL"));
        deps.largeFileUrl = ApiConstant::str(QStringLiteral("SPEEDTEST_LARGE_FILE_URL"));
        // filePath joins the names and creates nothing on disk: with C:/App as the program folder
        // the result is C:/App/speedtest.
        deps.downloadPath = QDir(programFolder()).filePath(QStringLiteral("speedtest"));
        // panes is copied here because deps is moved away in the return. The popup takes plain
        // references, so the speed-test holder and the panes have to outlive it; the shared
        // pointer in the lambda keeps the panes while the function is held.
        deps.speedtestPopup = [panes = deps.panes](SpeedtestCubit& speedtest) { return new SpeedtestCheckPopup(speedtest, *panes); };
        deps.configCheckPopup = [panes = deps.panes](SpeedtestCubit& speedtest) { return new ConfigCheckPopup(speedtest, *panes); };
        // The popup host is looked up for each opening, so the holder can be made before the host
        // is.
        deps.openPopup = [](QWidget* content, PopupOptions options) { return openPopup(sl.get<PopupHost>(), content, options); };
        return makeCubit<SpeedtestCubit>(logger(), appClock(), std::move(deps));
    });
    // The storage is the instance made first in Locator::_di, the one the API-domain selector was
    // given at start, so this holder and the selector go through one object.
    sl.registerFactory<TestDomainCubit>([] {
        // Ends the process as it stands: no disconnect, the kill switch left as it is; the job
        // object ends a core started in this run.
        return makeCubit<TestDomainCubit>(logger(), sl.get<TestDomainStorage>(), sl.get<ApiDomainService>(), exitProcess);
    });
    sl.registerFactory<ThemeCubit>([] { return makeCubit<ThemeCubit>(logger(), sl.get<ThemeStorage>()); });
}

// The frame, the first run and the home screen's own holders.
void locator::registerScreenHolders()
{
    sl.registerFactory<AppCubit>([] { return makeCubit<AppCubit>(logger(), sl.get<AppRepository>()); });
    // The process clock outlives the locator's entries, so a holder may keep the reference it is
    // given here.
    sl.registerFactory<DiscountTimerCubit>([] { return makeCubit<DiscountTimerCubit>(appClock()); });
    sl.registerFactory<IsFirsRunCubit>([] { return makeCubit<IsFirsRunCubit>(logger(), sl.get<FirstRunRepository>()); });
    sl.registerFactory<KeyboardCubit>([] { return makeCubit<KeyboardCubit>(logger()); });
    sl.registerFactory<OnboardingCubit>([] { return makeCubit<OnboardingCubit>(logger()); });
    sl.registerFactory<PopupCubit>([] { return makeCubit<PopupCubit>(sl.get<PopupRepository>(), sl.get<SubscriptionRepository>()); });
    // A factory, while ServerCubit is shared: each window's locator gets a sheet state of its own
    // over the one server holder.
    sl.registerFactory<ServerSheetCubit>([] { return makeCubit<ServerSheetCubit>(logger()); });
    // Needs nothing from sl, not even the log, so making it does not bring another entry to life.
    sl.registerFactory<StoryCubit>([] { return makeCubit<StoryCubit>(); });
}
