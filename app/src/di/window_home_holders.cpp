/*
 * Gathers what the home page and its side pane work on and hands it over as dependency structures.
 * Objects tied to the window come through readHolder() or findHolder(), while program-wide ones
 * such as the notifications, the window controller and the log come from the locator, so the
 * window's holders must be set before a page is made. makeHomeScreen() wraps the full set in one
 * port and gives the page that port next to the holders it uses directly. The side pane functions
 * hand out raw pointers, whereas programSendLogs() hands out lookups that run later.
 */
#include "di/window_home_holders.h"

#include "core/config/window/window_controller.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "di/locator_areas.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/popup_host.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/screens/home/home_holder_port.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/home/widgets/server_list/server_list_container.h"
#include "presentation/screens/home/widgets/white_list_traffic_limit_reached_popup.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/window_holders.h"

namespace {
// Asking for a lazily registered holder also creates it and runs its afterCreate hook. Collecting
// these dependencies is thus enough to have the command line's deep link handled and the version
// check started, if nothing asked for those holders earlier.
HomePortDeps windowHomePortDeps()
{
    // Designated initialisers must stay in the order in which HomePortDeps declares its members,
    // and they are evaluated in that order. The clock is passed by address, so it has to outlive
    // the port. The picture loader is fetched with find() because it may be absent.
    return {.vpn = readHolder<VpnCubit>(),
            .servers = readHolder<ServerCubit>(),
            .networkError = readHolder<NetworkErrorCubit>(),
            .subscription = readHolder<SubscriptionInfoCubit>(),
            .subaccount = readHolder<SubaccountCubit>(),
            .speedtest = readHolder<SpeedtestCubit>(),
            .dns = readHolder<DnsCubit>(),
            .panes = readHolder<AdaptiveScreenCubit>(),
            .update = readHolder<UpdateAppCubit>(),
            .purchase = readHolder<PurchaseCubit>(),
            .app = readHolder<AppCubit>(),
            .deeplink = readHolder<DeeplinkCubit>(),
            .chat = readHolder<ChatCubit>(),
            .discountTimer = readHolder<DiscountTimerCubit>(),
            .firstRun = readHolder<IsFirsRunCubit>(),
            .rating = readHolder<RatingCubit>(),
            .backendNotifications = readHolder<NotificationsCubit>(),
            .promo = readHolder<PopupCubit>(),
            .notifications = sl.get<NotificationService>(),
            .window = sl.get<WindowController>(),
            .popups = readHolder<PopupHost>(),
            .share = readHolder<ShareService>(),
            .links = readHolder<LinkService>(),
            .navigator = Navigator(NavigatorKey::root()),
            .goToSubscription = SubscriptionNavigation::road(),
            .clock = &locator::appClock(),
            // The locator holds the run's log, which outlives every window.
            .log = locator::runLog(),
            .sendLogs = programSendLogs(),
            .pictures = {sl.find<NetworkSvgLoader>(), locator::runLog()}};
}
} // namespace

// No parent is passed to the page, so the caller has to place it under one or delete it.
QWidget* makeHomeScreen()
{
    // One shared pointer fills both port and buttonPort, so the page and its connect button work
    // on the same object, which lives until the last copy is released.
    const auto port = std::make_shared<HolderHomePort>(windowHomePortDeps());
    return new HomeScreen({.vpn = readHolder<VpnCubit>(),
                           .servers = readHolder<ServerCubit>(),
                           .networkError = readHolder<NetworkErrorCubit>(),
                           .subscription = readHolder<SubscriptionInfoCubit>(),
                           .rating = readHolder<RatingCubit>(),
                           .dns = readHolder<DnsCubit>(),
                           .panes = readHolder<AdaptiveScreenCubit>(),
                           .auth = readHolder<AuthCubit>(),
                           .update = readHolder<UpdateAppCubit>(),
                           .popups = readHolder<PopupHost>(),
                           .port = port,
                           .buttonPort = port,
                           .log = locator::runLog()});
}

ServerPanelDeps windowServerPanelDeps()
{
    // The raw pointers own nothing: the window's holder list keeps these objects alive, so
    // whatever is built from this structure must not be used after that list is gone. The tile
    // port receives the shared pointers of the same ServerCubit and VpnCubit.
    return {.servers = readHolder<ServerCubit>().get(),
            .vpn = readHolder<VpnCubit>().get(),
            .subscription = readHolder<SubscriptionInfoCubit>().get(),
            .panes = readHolder<AdaptiveScreenCubit>().get(),
            .port = serverTilePortOf(readHolder<ServerCubit>(), readHolder<VpnCubit>()),
            .clock = &locator::appClock(),
            .log = locator::runLog()};
}

WhiteListPaneDeps windowWhiteListPaneDeps()
{
    // The same lifetime rule as in windowServerPanelDeps() applies to both raw pointers. The
    // navigator is made on the root key, as it is for the home port.
    return {.subscription = readHolder<SubscriptionInfoCubit>().get(),
            .panes = readHolder<AdaptiveScreenCubit>().get(),
            .navigator = Navigator(NavigatorKey::root())};
}

SendLogsDeps programSendLogs()
{
    SendLogsDeps deps;
    // When nothing is registered, deps.results keeps the value it was constructed with. Otherwise
    // the registered popups are copied.
    if (auto registered = sl.find<SendLogsResultPopups>())
        deps.results = *registered;
    deps.log = locator::runLog();
    // The window's own, looked up when a send or a restore starts.
    deps.chat = [] { return findHolder<SupportChatPort>(); };
    // These lookups capture nothing, so keeping a SendLogsDeps does not keep the chat, the popup
    // host or the restorer alive.
    deps.popups = [] { return findHolder<PopupHost>(); };
    deps.restorer = [] { return findHolder<DefaultConfigRestorer>(); };
    return deps;
}
