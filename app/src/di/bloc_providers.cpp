/*
 * Builds the service locator a window draws its state holders from. An entry made by provide hands
 * on what the global locator sl gives for the type, and the window's locator then keeps that
 * object, so a later request gets the same one. Entries with an eager position are made at first
 * build, the rest when first asked for, and an afterCreate hook starts a holder's first work. The
 * entries at the end join holders of this same locator into ports and the purchase flow.
 */
#include "di/bloc_providers.h"

#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "foundation/core/clock.h"
#include "foundation/router/popup_host.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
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
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/navigation/purchase_flow.h"
#include "presentation/screens/subscription/change_pay_subscription_popup.h"
#include "presentation/screens/subscription/tos_popup.h"
#include "foundation/logging/log_hub.h"

#include "foundation/core/async.h"

namespace {
// The server-error popup's Restore, done by the window's speed-test holder.
class SpeedtestRestorer : public DefaultConfigRestorer {
public:
    explicit SpeedtestRestorer(std::shared_ptr<SpeedtestCubit> speedtest) : speedtest_(std::move(speedtest)) {}
    // Awaits the holder's own restore, so the popup's caller resumes when that has finished, and
    // an exception thrown there reaches the caller through the task.
    QCoro::Task<> restoreDefaultConfig() override { co_await speedtest_->restoreDefaultConfig(); }

private:
    std::shared_ptr<SpeedtestCubit> speedtest_;
};

// Made the way the locator makes T: its factory for a built entry, its one instance for a shared one.
template <typename T>
void provide(ServiceLocator& holders, LazyOptions<T> options = {})
{
    // sl is asked when the window's entry is made, not at registration, so it must be filled by
    // then. AuthCubit is a factory in sl, so the window gets one of its own and asking sl
    // elsewhere would make another; ServerCubit is a singleton there, so the window shows the
    // instance the connection holder works on.
    holders.registerLazySingleton<T>([] { return sl.get<T>(); }, std::move(options));
}

// Starts a first call that is not awaited.
template <typename T>
std::function<void(T&)> start(QCoro::Task<> (T::*call)(), const char* name)
{
    // The label is kept as a bare pointer and read when the hook runs, so name must be a string
    // literal. The hook does not wait for the task: a holder can be in use before its first load
    // has finished.
    return [call, name](T& holder) { runDetached((holder.*call)(), QString::fromLatin1(name)); };
}
} // namespace

std::unique_ptr<ServiceLocator> BlocProviders::getProviderList(const QStringList& args)
{
    auto holders = std::make_unique<ServiceLocator>(QStringLiteral("the window"));
    // The lambdas below that capture h by reference rely on the locator being on the heap:
    // returning the unique_ptr moves the pointer, while the object stays at its address.
    ServiceLocator& h = *holders;
    provide<AdaptiveScreenCubit>(h, {.afterCreate = [](AdaptiveScreenCubit& panes) { panes.resetAllScreensWidgets(); }});
    provide<AppCubit>(h);
    provide<AuthCubit>(h);
    provide<AutostartCubit>(h, {.afterCreate = start(&AutostartCubit::checkIsAutostartEnabled,
                                                     "autostart_cubit checkIsAutostartEnabled")});
    provide<CanUsePromocodeCubit>(h);
    provide<ChatCubit>(h);
    // The page shown by the window's navigator; none while it has no view.
    h.registerLazySingleton<ClipboardCubit>([] {
        // Built here directly, since its location port is tied to the window's navigator, which is
        // asked at each call and so follows the page shown at that moment.
        return makeCubit<ClipboardCubit>(ClipboardCubit::Deps{
            .currentLocation = [navigator = Navigator(NavigatorKey::root())]() -> std::optional<QString> {
                if (!navigator.context())
                    return std::nullopt;
                return navigator.currentPath();
            }});
    });
    provide<CrashreportCubit>(h);
    // args is copied into the hook: the caller's list may be gone when the holder is first asked
    // for.
    provide<DeeplinkCubit>(h, {.afterCreate = [args](DeeplinkCubit& deeplink) { deeplink.handleDeeplink(args); }});
    // Positions 1 to 4 fix the order in which the device, DNS, exceptions and kill-switch holders
    // are made. Their first calls are not awaited, so the order does not say which load ends
    // first.
    provide<DeviceInfoCubit>(h, {.eagerPosition = 1, .afterCreate = start(&DeviceInfoCubit::init, "device_info_cubit init")});
    provide<DiscountTimerCubit>(h);
    provide<DnsCubit>(h, {.eagerPosition = 2});
    provide<ExceptionsCubit>(h, {.eagerPosition = 3, .afterCreate = start(&ExceptionsCubit::loadData, "exceptions_cubit loadData")});
    provide<FAQCubit>(h);
    provide<IsFirsRunCubit>(h);
    provide<KeyboardCubit>(h);
    provide<KillSwitchCubit>(h, {.eagerPosition = 4, .afterCreate = start(&KillSwitchCubit::initValue, "kill_switch_cubit initValue")});
    provide<LanguageCubit>(h);
    provide<LoggingScreenCubit>(h);
    provide<NetworkErrorCubit>(h);
    provide<NotificationsCubit>(h);
    provide<OnboardingCubit>(h);
    provide<PopupCubit>(h);
    provide<PromocodeCubit>(h);
    provide<QuestsCubit>(h, {.afterCreate = start(&QuestsCubit::init, "quests_cubit init")});
    provide<RatingCubit>(h);
    provide<ServerCubit>(h);
    provide<ServerSheetCubit>(h);
    provide<SpeedtestCubit>(h);
    provide<StoryCubit>(h);
    provide<SubaccountCubit>(h);
    provide<SubscriptionInfoCubit>(h);
    provide<PurchaseCubit>(h);
    provide<TestDomainCubit>(h, {.afterCreate = [](TestDomainCubit& domains) { domains.init(); }});
    provide<ThemeCubit>(h);
    provide<VpnCubit>(h);
    // UpdateAppCubit is shared in sl, but the hook belongs to this entry: the version check starts
    // when the window's locator makes the entry, not when other code asks sl for the holder.
    provide<UpdateAppCubit>(h, {.afterCreate = start(&UpdateAppCubit::checkAppVersion, "update_app_cubit checkAppVersion")});

    // The platform's popup host, links and sharing, and the window's snack bars, for its screens.
    provide<PopupHost>(h);
    provide<LinkService>(h);
    provide<ShareService>(h);
    h.registerLazySingleton<SnackBarHost>([] { return std::make_shared<OverlaySnackBarHost>(Clock::current()); });
    // What the kit's popups need of the window's holders, reached through their own ports.
    h.registerLazySingleton<SupportChatPort>([&h]() -> std::shared_ptr<SupportChatPort> { return h.get<ChatCubit>(); });
    // The buy buttons' road to the payment page, on the window's holders and navigator.
    h.registerLazySingleton<PurchaseFlow>([&h] {
        // The flow and its popups get plain references and pointers, so the holders must outlive
        // them; h keeps its own reference to each. They come from h because sl would make a second
        // PurchaseCubit, apart from the window's one.
        PurchaseCubit* purchase = h.get<PurchaseCubit>().get();
        SubscriptionInfoCubit* subscription = h.get<SubscriptionInfoCubit>().get();
        return std::make_shared<PurchaseFlow>(PurchaseFlow::Deps{
            .purchase = *purchase,
            .subscription = *subscription,
            .auth = *h.get<AuthCubit>(),
            .device = *h.get<DeviceInfoCubit>(),
            .popups = h.get<PopupHost>(),
            .navigator = Navigator(NavigatorKey::root()),
            .paymentMethodPopup = [purchase, log = sl.get<LogHub>().get()](std::optional<QString> countryCode) -> QWidget* {
                return new ChangePaySubscriptionPopup({.purchase = *purchase, .log = *log}, std::move(countryCode));
            },
            .termsPopup = [subscription, links = h.get<LinkService>()](std::function<QCoro::Task<>()> onAccepted) -> QWidget* {
                return new TosPopup({.subscription = *subscription, .links = links, .onAccepted = std::move(onAccepted)});
            }});
    });
    // Asking for the restorer also makes the speed-test holder if nothing has yet. It is the
    // window's own instance, so a restore started in the popup runs on the holder the pages use.
    h.registerLazySingleton<DefaultConfigRestorer>(
        [&h]() -> std::shared_ptr<DefaultConfigRestorer> { return std::make_shared<SpeedtestRestorer>(h.get<SpeedtestCubit>()); });
    return holders;
}
