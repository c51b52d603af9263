#include "presentation/screens/home/home_holder_port.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/routing/route_paths.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/clock.h"
#include "foundation/router/popup_host.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/screens/notification/notification_popup.h"
#include "presentation/screens/rating/rating_popup.h"
#include "presentation/common_widgets/popups/recommend_popup.h"
#include "presentation/screens/subscription/widgets/stop_counting_traffic_popup.h"
#include "presentation/screens/subscription/widgets/subscription_popups.h"
#include "presentation/screens/home/widgets/server_extended_list_popup.h"
#include "presentation/screens/promocode/apply_promocode_popup.h"
#include "presentation/screens/update_app/update_app_popup.h"

HolderHomePort::HolderHomePort(HomeHolders holders, QPointer<QWidget> screen) : holders_(std::move(holders)), screen_(std::move(screen)) {}

// ---- start-up loads -------------------------------------------------------------------------

QCoro::Task<> HolderHomePort::initializeNotifications()
{
    if (holders_.notifications)
        co_await holders_.notifications->initializeNotifications();
}

QCoro::Task<> HolderHomePort::initializeActualSubscriptionInfo()
{
    if (holders_.subscription)
        co_await holders_.subscription->initializeActualSubscriptionInfo(false, true);
}

QCoro::Task<> HolderHomePort::getServers()
{
    if (holders_.servers)
        co_await holders_.servers->getServers();
}

QCoro::Task<> HolderHomePort::getWebsiteMirror()
{
    if (holders_.app)
        co_await holders_.app->getWebsiteMirror();
}

QCoro::Task<> HolderHomePort::initializeSubscriptionPlan()
{
    if (holders_.purchase)
        co_await holders_.purchase->initializeSubscriptionPlan();
}

QCoro::Task<> HolderHomePort::applyPromocode()
{
    if (holders_.deeplink)
        co_await holders_.deeplink->applyPromocode(screen_);
}

QCoro::Task<> HolderHomePort::initTrafficInfo()
{
    if (holders_.subscription)
        co_await holders_.subscription->initTrafficInfo();
}

QCoro::Task<> HolderHomePort::checkUnreadMessages()
{
    if (holders_.chat)
        co_await holders_.chat->checkUnreadMessages();
}

QCoro::Task<> HolderHomePort::checkIsNotificationsAllowed()
{
    co_await PermissionsService::checkIsNotificationsAllowed();
}

QCoro::Task<> HolderHomePort::loadDevices()
{
    if (holders_.subaccount)
        co_await holders_.subaccount->loadDevices();
}

QCoro::Task<> HolderHomePort::initDnsValue(bool isSubscriptionActive)
{
    if (holders_.dns)
        co_await holders_.dns->initDnsValue(isSubscriptionActive);
}

// ---- states ---------------------------------------------------------------------------------

SubscriptionInfoState HolderHomePort::subscription() const
{
    return holders_.subscription ? holders_.subscription->state() : SubscriptionInfoState{};
}

VpnState HolderHomePort::vpn() const { return holders_.vpn ? holders_.vpn->state() : VpnState{}; }

ServerState HolderHomePort::servers() const { return holders_.servers ? holders_.servers->state() : ServerState{}; }

UpdateAppState HolderHomePort::update() const { return holders_.update ? holders_.update->state() : UpdateAppState{}; }

bool HolderHomePort::isFirstRun() const { return holders_.firstRun && holders_.firstRun->state(); }

bool HolderHomePort::isCheckRunning() const { return ::isCheckRunning(holders_); }

// ---- start popups' marks and decisions ------------------------------------------------------

QCoro::Task<bool> HolderHomePort::checkIsSubscriptionExpiring()
{
    if (!holders_.subscription)
        co_return false;
    co_return co_await holders_.subscription->checkIsSubscriptionExpiring();
}

QCoro::Task<> HolderHomePort::saveExpiringSubscriptionLastShownDay()
{
    if (holders_.subscription)
        co_await holders_.subscription->saveExpiringSubscriptionLastShownDay();
}

QCoro::Task<bool> HolderHomePort::getIsEndSubscriptionPopupShown()
{
    if (!holders_.subscription)
        co_return true;
    co_return co_await holders_.subscription->getIsEndSubscriptionPopupShown();
}

QCoro::Task<> HolderHomePort::saveIsEndSubscriptionPopupShown()
{
    if (holders_.subscription)
        co_await holders_.subscription->saveIsEndSubscriptionPopupShown(true);
}

void HolderHomePort::clearShouldShowNoSubscriptionPopup()
{
    if (holders_.subscription)
        holders_.subscription->setShouldShowNoSubscriptionPopup(false);
}

QCoro::Task<std::optional<PromoPopupType>> HolderHomePort::getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser)
{
    if (!holders_.promo)
        co_return std::nullopt;
    co_return co_await holders_.promo->getPromoPopupTypeToShow(isFreePlan, isRegisteredUser);
}

QCoro::Task<QList<NotificationModel>> HolderHomePort::getNotifications(qint64 serverTime)
{
    if (!holders_.backendNotifications)
        co_return QList<NotificationModel>{};
    co_return co_await holders_.backendNotifications->getNotifications(serverTime);
}

void HolderHomePort::stopAndResetDiscountTimer()
{
    if (holders_.discountTimer)
        holders_.discountTimer->stopAndReset();
}

void HolderHomePort::initDiscountTimer(std::chrono::seconds age)
{
    if (holders_.discountTimer)
        holders_.discountTimer->initTimer(age);
}

QCoro::Task<> HolderHomePort::checkAndShowRatingPopup()
{
    if (holders_.rating)
        co_await holders_.rating->checkAndShowPopup();
}

void HolderHomePort::resetRating()
{
    if (holders_.rating)
        holders_.rating->resetState();
}

// ---- connection reactions -------------------------------------------------------------------

QCoro::Task<> HolderHomePort::selectWhiteListServer()
{
    if (holders_.servers)
        co_await holders_.servers->selectServer(holders_.servers->whiteListServer(), true);
}

QCoro::Task<> HolderHomePort::connect(bool isSwitchToWhiteList)
{
    if (holders_.vpn)
        co_await holders_.vpn->connect(isSwitchToWhiteList);
}

void HolderHomePort::resetShouldSwitchToWhiteListServer()
{
    if (holders_.vpn)
        holders_.vpn->resetShouldSwitchToWhiteListServer();
}

QCoro::Task<> HolderHomePort::saveConfigResults()
{
    if (holders_.speedtest)
        co_await holders_.speedtest->saveConfigResults();
}

QCoro::Task<ConfigModel> HolderHomePort::getBestConfig()
{
    if (!holders_.speedtest)
        co_return SpeedtestState::defaultConfig();
    co_return co_await holders_.speedtest->getBestConfig();
}

void HolderHomePort::clearServerError()
{
    if (holders_.vpn)
        holders_.vpn->setIsServerError(false);
}

QCoro::Task<> HolderHomePort::disconnect()
{
    if (holders_.vpn)
        co_await holders_.vpn->disconnect(false);
}

void HolderHomePort::clearCheckCanConnectError()
{
    if (holders_.vpn)
        holders_.vpn->setIsCheckCanConnectError(false);
}

void HolderHomePort::showWhiteListTrafficPane()
{
    if (holders_.panes)
        holders_.panes->setHomeWidget();
}

void HolderHomePort::clearUnavailableServerForPopup()
{
    if (holders_.servers)
        holders_.servers->setUnavailableServerForPopup(std::nullopt);
}

// ---- navigation and popups ------------------------------------------------------------------

void HolderHomePort::pushAuth() { pushHomeRoute(RoutePaths::auth); }

QWidget* HolderHomePort::makePopup(const HomePopup& popup) const
{
    using Kind = HomePopup::Kind;
    const std::optional<SubscriptionInfoState> s =
        holders_.subscription ? std::optional(holders_.subscription->state()) : std::nullopt;
    const SubscriptionPopupDeps withState{
        .state = s, .subscription = holders_.subscription.get(), .purchase = holders_.purchase.get(), .panes = holders_.panes.get()};
    switch (popup.kind) {
    case Kind::startDemo:
        return new StartDemoPopup;
    case Kind::reachTrafficLimit:
        return new ReachTrafficLimitPopup(withState);
    case Kind::stopCountingTraffic:
        return new StopCountingTrafficPopup;
    case Kind::subscriptionExpiring:
        return new SubscriptionExpiringPopup(withState);
    case Kind::recurringActive:
        return new RecurringActivePopup(withState);
    case Kind::endSubscription:
        return new EndSubscriptionPopup(withState);
    case Kind::updateApp:
        return holders_.update ? new UpdateAppPopup(holders_.update) : nullptr;
    case Kind::serverExtendedList:
        return popup.server ? new ServerExtendedListPopup(popup.server->type, popup.server->icon, holders_.log,
                                                          [purchase = holders_.purchase] {
                                                              return purchase ? purchase->state().plans : ServerExtendedListPopup::Plans{};
                                                          })
                            : nullptr;
    case Kind::serverError:
        return new ServerErrorPopup(popup.config.value_or(SpeedtestState::defaultConfig()), holders_.sendLogs);
    case Kind::connectionError: {
        const AppLocalizations& texts = AppLocalizations::of();
        return new ErrorWithLogsPopup(texts.home_connection_error_title(), texts.home_connection_error_text(),
                                      QStringLiteral("CONNECTION ERROR"), holders_.sendLogs);
    }
    case Kind::recommend:
        return new RecommendPopup(holders_.share);
    case Kind::applyPromocodeFriendSubscribed:
        return new ApplyPromocodePopup({.mode = PromocodePopupMode::friendSubscribed,
                                        .notification = popup.notification,
                                        .subscription = holders_.subscription.get(),
                                        .panes = holders_.panes.get(),
                                        .notifications = holders_.backendNotifications.get()});
    case Kind::applyPromocodeFriendUsedPromocode:
        return new ApplyPromocodePopup({.mode = PromocodePopupMode::friendUsedPromocode,
                                        .notification = popup.notification,
                                        .subscription = holders_.subscription.get(),
                                        .panes = holders_.panes.get(),
                                        .notifications = holders_.backendNotifications.get()});
    case Kind::notification:
        return popup.notification ? new NotificationPopup(*popup.notification, holders_.backendNotifications, holders_.links, holders_.pictures) : nullptr;
    case Kind::rating:
        return new RatingPopup(holders_.rating, holders_.popups, Clock::current());
    }
    return nullptr;
}

QCoro::Task<> HolderHomePort::openPopup(HomePopup popup)
{
    QWidget* content = makePopup(popup);
    if (!content)
        co_return;
    PopupOptions options = subscriptionPopupOptions(content);
    options.isDismissible = options.isDismissible && popup.dismissible;
    if (popup.kind == HomePopup::Kind::notification)
        options.customPadding = QMargins();
    co_await ::openPopup(holders_.popups, content, options);
}
