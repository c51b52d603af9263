#include "di/window_home_holders.h"

#include "core/config/window/window_controller.h"
#include "core/utils/icons/network_svg_loader.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/link_service.h"
#include "core/utils/platform/share_service.h"
#include "di/locator_areas.h"
#include "foundation/locator/service_locator.h"
#include "foundation/logging/log_hub.h"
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
#include "presentation/window_holders.h"

namespace {
template <typename T>
std::shared_ptr<T> holder()
{
    if (std::shared_ptr<T> mine = findHolder<T>())
        return mine;
    return sl.find<T>();
}
} // namespace

HomeHolders windowHomeHolders()
{
    HomeHolders h;
    h.vpn = holder<VpnCubit>();
    h.servers = holder<ServerCubit>();
    h.networkError = holder<NetworkErrorCubit>();
    h.subscription = holder<SubscriptionInfoCubit>();
    h.subaccount = holder<SubaccountCubit>();
    h.speedtest = holder<SpeedtestCubit>();
    h.dns = holder<DnsCubit>();
    h.panes = holder<AdaptiveScreenCubit>();
    h.auth = holder<AuthCubit>();
    h.update = holder<UpdateAppCubit>();
    h.purchase = holder<PurchaseCubit>();
    h.app = holder<AppCubit>();
    h.deeplink = holder<DeeplinkCubit>();
    h.chat = holder<ChatCubit>();
    h.discountTimer = holder<DiscountTimerCubit>();
    h.firstRun = holder<IsFirsRunCubit>();
    h.rating = holder<RatingCubit>();
    h.backendNotifications = holder<NotificationsCubit>();
    h.promo = holder<PopupCubit>();
    h.popups = holder<PopupHost>();
    h.share = holder<ShareService>();
    h.links = holder<LinkService>();
    try {
        h.notifications = sl.find<NotificationService>();
        h.window = sl.find<WindowController>();
    } catch (...) {
        // No engine window (tests of the parts): no notifications, the window counts as focused.
    }
    // The locator holds the run's log, which outlives every window.
    h.log = locator::runLog();
    h.sendLogs = programSendLogs();
    h.pictures = {sl.find<NetworkSvgLoader>(), h.log};
    return h;
}

SendLogsDeps programSendLogs()
{
    SendLogsDeps deps;
    if (auto registered = sl.find<SendLogsResultPopups>())
        deps.results = *registered;
    deps.log = locator::runLog();
    // The window's own, looked up when a send or a restore starts.
    deps.chat = [] { return findHolder<SupportChatPort>(); };
    deps.popups = [] { return findHolder<PopupHost>(); };
    deps.restorer = [] { return findHolder<DefaultConfigRestorer>(); };
    return deps;
}
