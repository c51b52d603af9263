/*
 * Fills a separate locator for one window with lazy registrations, most of which forward to the
 * program-wide locator sl. Building the list creates no holder: that happens when one is first
 * asked for, or when the root widget calls createEager() for those with an eagerPosition. An
 * afterCreate hook then prepares the new holder or starts its first work, detached where that work
 * is asynchronous. The caller owns the list and must make it current before screens look holders
 * up in it.
 */
#include "di/zanto_vpn_providers.h"

#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/autostart/autostart_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/notification/notification_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/story/story_cubit.h"

#include "foundation/core/async.h"

// The order of the calls does not decide the order of creation: lazy holders follow demand and
// eager ones their eagerPosition. args is copied into the deep-link hook, so the caller's list
// need not outlive this call.
std::unique_ptr<ServiceLocator> BlocProviders::getProviderList(const QStringList& args)
{
    auto holders = std::make_unique<ServiceLocator>(QStringLiteral("the window"));
    // Built: a new instance from the locator's factory. Shared: the locator's one instance.
    holders->registerLazySingleton<AdaptiveScreenCubit>( // 1
        [] { return sl.get<AdaptiveScreenCubit>(); },
        {.afterCreate = [](AdaptiveScreenCubit& panes) { panes.resetAllScreensWidgets(); }});
    // Whether sl builds a new instance or returns a shared one is decided by its own registration.
    // This list then keeps what it got, so later requests in the window reach the same AppCubit.
    holders->registerLazySingleton<AppCubit>([] { return sl.get<AppCubit>(); }); // 2
    holders->registerLazySingleton<AuthCubit>([] { return sl.get<AuthCubit>(); }); // 3
    holders->registerLazySingleton<AutostartCubit>( // 4
        [] { return sl.get<AutostartCubit>(); },
        {.afterCreate = [](AutostartCubit& autostart) {
             // The hook does not wait for the check, so code that asked for the holder may still
             // see its initial state and has to follow later changes.
             runDetached(autostart.checkIsAutostartEnabled(), QStringLiteral("autostart_cubit checkIsAutostartEnabled"));
         }});
    holders->registerLazySingleton<CanUsePromocodeCubit>([] { return sl.get<CanUsePromocodeCubit>(); }); // 5
    // The SupportChatPort entry below asks this list, not sl, for ChatCubit. Both types therefore
    // lead to one chat, even if sl were to build a new one for each request.
    holders->registerLazySingleton<ChatCubit>([] { return sl.get<ChatCubit>(); }); // 6
    // The error popups' "Send logs" sends through the window's chat.
    holders->registerLazySingleton<SupportChatPort>(
        [window = holders.get()]() -> std::shared_ptr<SupportChatPort> { return window->get<ChatCubit>(); });
    // Built here, with no registration in the locator.
    holders->registerLazySingleton<ClipboardCubit>([] { return makeCubit<ClipboardCubit>(); }); // 7
    holders->registerLazySingleton<CrashreportCubit>([] { return sl.get<CrashreportCubit>(); }); // 8
    // 9: the command line's deep link is handled when the holder is first asked for.
    holders->registerLazySingleton<DeeplinkCubit>( // 9
        [] { return sl.get<DeeplinkCubit>(); },
        {.afterCreate = [args](DeeplinkCubit& deeplink) { deeplink.handleDeeplink(args); }});
    // This entry and ExceptionsCubit are the ones with an eagerPosition, so createEager() makes
    // them, 12 before 13, before the root widget asks the router for its view.
    holders->registerLazySingleton<DnsCubit>([] { return sl.get<DnsCubit>(); }, {.eagerPosition = 12}); // 12
    holders->registerLazySingleton<ExceptionsCubit>( // 13
        [] { return sl.get<ExceptionsCubit>(); },
        {.eagerPosition = 13, .afterCreate = [](ExceptionsCubit& exceptions) {
             // As this holder is eager, loading starts while the root widget is still being
             // constructed, and may finish after the first page is shown.
             runDetached(exceptions.loadData(), QStringLiteral("exceptions_cubit loadData"));
         }});
    holders->registerLazySingleton<FAQCubit>([] { return sl.get<FAQCubit>(); }); // 14
    holders->registerLazySingleton<IsFirsRunCubit>([] { return sl.get<IsFirsRunCubit>(); }); // 15
    holders->registerLazySingleton<KeyboardCubit>([] { return sl.get<KeyboardCubit>(); });   // 16
    // The root widget looks up this holder and ThemeCubit in its constructor, so both are made
    // during window construction even though neither has an eagerPosition.
    holders->registerLazySingleton<LanguageCubit>([] { return sl.get<LanguageCubit>(); }); // 18
    holders->registerLazySingleton<LoggingScreenCubit>([] { return sl.get<LoggingScreenCubit>(); }); // 19
    holders->registerLazySingleton<NotificationsCubit>([] { return sl.get<NotificationsCubit>(); });
    holders->registerLazySingleton<PopupCubit>([] { return sl.get<PopupCubit>(); });
    holders->registerLazySingleton<RatingCubit>([] { return sl.get<RatingCubit>(); });
    // The catalogue, subscription and connection holders are the locator's shared instances, so
    // the connection holder works on the same ones the screens show.
    holders->registerLazySingleton<PromocodeCubit>([] { return sl.get<PromocodeCubit>(); }); // 24
    holders->registerLazySingleton<ServerCubit>([] { return sl.get<ServerCubit>(); });
    holders->registerLazySingleton<ServerSheetCubit>([] { return sl.get<ServerSheetCubit>(); });
    holders->registerLazySingleton<SubscriptionInfoCubit>([] { return sl.get<SubscriptionInfoCubit>(); });
    holders->registerLazySingleton<DiscountTimerCubit>([] { return sl.get<DiscountTimerCubit>(); });
    holders->registerLazySingleton<SubaccountCubit>([] { return sl.get<SubaccountCubit>(); });
    // If nothing has asked the locator for the connection holder yet, this request builds it, and
    // the prefetch of server configurations begins with it.
    holders->registerLazySingleton<VpnCubit>([] { return sl.get<VpnCubit>(); });
    holders->registerLazySingleton<SpeedtestCubit>([] { return sl.get<SpeedtestCubit>(); }); // 29
    holders->registerLazySingleton<StoryCubit>([] { return sl.get<StoryCubit>(); });
    holders->registerLazySingleton<PurchaseCubit>([] { return sl.get<PurchaseCubit>(); }); // 33
    holders->registerLazySingleton<OnboardingCubit>([] { return sl.get<OnboardingCubit>(); });
    holders->registerLazySingleton<QuestsCubit>( // 25
        [] { return sl.get<QuestsCubit>(); },
        {.afterCreate = [](QuestsCubit& quests) {
             // Tied to the first request for QuestsCubit, so a window in which nothing asks for
             // quests does not start init() from here.
             runDetached(quests.init(), QStringLiteral("quests_cubit init"));
         }});
    holders->registerLazySingleton<ThemeCubit>([] { return sl.get<ThemeCubit>(); });       // 35
    holders->registerLazySingleton<UpdateAppCubit>( // 37
        [] { return sl.get<UpdateAppCubit>(); },
        {.afterCreate = [](UpdateAppCubit& update) {
             // Runs once for this list, because the hook belongs to creation and not to each
             // lookup. The home port asks for this holder, so making the home page starts the
             // check at the latest.
             runDetached(update.checkAppVersion(), QStringLiteral("update_app_cubit checkAppVersion"));
         }});
    // Returning moves only the owning pointer; the list keeps its address, so the plain pointer
    // captured for SupportChatPort stays valid.
    return holders;
}
