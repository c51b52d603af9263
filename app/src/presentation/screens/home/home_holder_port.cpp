/*
 * Connects HomePort to the real holders and services: calls are forwarded to the objects in deps_,
 * and popup descriptions are turned into widgets. The constructor checks the dependencies once,
 * which is why the forwarding methods use them without null tests. Loads hand back the holder's
 * own task, so the caller decides whether to await it, while void methods that start asynchronous
 * work detach it with a label. For popups, openPopup() has makePopup() build the content, combines
 * the options and then waits on the popup host. A further group of methods serves the connect
 * button rather than HomeController.
 */
#include "presentation/screens/home/home_holder_port.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/window/window_controller.h"
#include "core/config/routing/route_paths.h"
#include "core/utils/notifications/notification_service.h"
#include "core/utils/platform/permissions_service.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/router/popup_host.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/discount_timer/discount_timer_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/first_run/is_firs_run_cubit.h"
#include "presentation/bloc/notification/notifications_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/popups/error_with_logs_popup.h"
#include "presentation/screens/shared/popups/notification_popup.h"
#include "presentation/screens/shared/popups/rating_popup.h"
#include "presentation/common_widgets/popups/recommend_popup.h"
#include "presentation/screens/shared/popups/stop_counting_traffic_popup.h"
#include "presentation/screens/shared/popups/subscription_popups.h"
#include "presentation/screens/home/widgets/server_extended_list_popup.h"
#include "presentation/screens/shared/popups/apply_promocode_popup.h"
#include "presentation/screens/shared/popups/update_app_popup.h"


// Throws on the first group with something missing and otherwise returns the same object, so the
// call can be used inside an expression. The two messages tell whether a state holder or a service
// was left out. The navigator, sendLogs and pictures are not part of the test, so leaving them
// unset raises nothing here.
const HomePortDeps& HomePortDeps::checked() const
{
    if (!vpn || !servers || !networkError || !subscription || !subaccount || !speedtest || !dns || !panes || !update || !purchase ||
        !app || !deeplink || !chat || !discountTimer || !firstRun || !rating || !backendNotifications || !promo)
        throw Exception(QStringLiteral("home_holder_port: a holder is missing"));
    if (!notifications || !window || !popups || !share || !links || !goToSubscription || !clock || !log)
        throw Exception(QStringLiteral("home_holder_port: a service, the way to the subscription page, the clock or the log is missing"));
    return *this;
}

// The check runs on the moved-in member, not on the emptied parameter. If it throws, no port comes
// into being, so a constructed port has passed it.
HolderHomePort::HolderHomePort(HomePortDeps deps) : deps_(std::move(deps)) { deps_.checked(); }

// ---- start-up loads -------------------------------------------------------------------------

QCoro::Task<> HolderHomePort::initializeNotifications() { return deps_.notifications->initializeNotifications(); }

// The arguments set this application-start call apart from the connect button's
// initializeActualSubscriptionInfo(), which uses the holder's defaults.
QCoro::Task<> HolderHomePort::initializeSubscriptionAtAppStart() { return deps_.subscription->initializeActualSubscriptionInfo(false, true); }

QCoro::Task<> HolderHomePort::getServers() { return deps_.servers->getServers(); }

QCoro::Task<> HolderHomePort::getWebsiteMirror() { return deps_.app->getWebsiteMirror(); }

QCoro::Task<> HolderHomePort::initializeSubscriptionPlan() { return deps_.purchase->initializeSubscriptionPlan(); }

// The QPointer turns null when the page is destroyed, so the holder can tell during its work
// whether the page still exists.
QCoro::Task<> HolderHomePort::applyPromocode(QPointer<QWidget> screen) { return deps_.deeplink->applyPromocode(std::move(screen)); }

QCoro::Task<> HolderHomePort::initTrafficInfo() { return deps_.subscription->initTrafficInfo(); }

QCoro::Task<> HolderHomePort::checkUnreadMessages() { return deps_.chat->checkUnreadMessages(); }

QCoro::Task<> HolderHomePort::checkIsNotificationsAllowed()
{
    // Awaited here instead of returned, because the port promises only completion: whatever the
    // service yields is dropped.
    co_await PermissionsService::checkIsNotificationsAllowed();
}

QCoro::Task<> HolderHomePort::loadDevices() { return deps_.subaccount->loadDevices(); }

QCoro::Task<> HolderHomePort::initDnsValue(bool isSubscriptionActive) { return deps_.dns->initDnsValue(isSubscriptionActive); }

// ---- states ---------------------------------------------------------------------------------

SubscriptionInfoState HolderHomePort::subscription() const { return deps_.subscription->state(); }

// The port returns states by value. A caller may keep one across a co_await, but has to ask again
// to see a later change.
VpnState HolderHomePort::vpn() const { return deps_.vpn->state(); }

ServerState HolderHomePort::servers() const { return deps_.servers->state(); }

UpdateAppState HolderHomePort::update() const { return deps_.update->state(); }

bool HolderHomePort::isFirstRun() const { return deps_.firstRun->state(); }

bool HolderHomePort::isCheckRunning() const { return deps_.speedtest->state().isRunning; }

// ---- start popups' marks and decisions ------------------------------------------------------

QCoro::Task<bool> HolderHomePort::checkIsSubscriptionExpiring() { return deps_.subscription->checkIsSubscriptionExpiring(); }

QCoro::Task<> HolderHomePort::saveExpiringSubscriptionLastShownDay() { return deps_.subscription->saveExpiringSubscriptionLastShownDay(); }

QCoro::Task<bool> HolderHomePort::getIsEndSubscriptionPopupShown() { return deps_.subscription->getIsEndSubscriptionPopupShown(); }

// Writes true only; nothing in this port sets the stored mark back.
QCoro::Task<> HolderHomePort::saveIsEndSubscriptionPopupShown() { return deps_.subscription->saveIsEndSubscriptionPopupShown(true); }

// Lowering the flag matters to the listener, which reacts only to a change from false to true.
// Left raised, later refusals would go unexplained.
void HolderHomePort::clearShouldShowNoSubscriptionPopup() { deps_.subscription->setShouldShowNoSubscriptionPopup(false); }

QCoro::Task<std::optional<PromoPopupType>> HolderHomePort::getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser)
{
    return deps_.promo->getPromoPopupTypeToShow(isFreePlan, isRegisteredUser);
}

QCoro::Task<QList<NotificationModel>> HolderHomePort::getNotifications(qint64 serverTime)
{
    return deps_.backendNotifications->getNotifications(serverTime);
}

void HolderHomePort::stopAndResetDiscountTimer() { deps_.discountTimer->stopAndReset(); }

void HolderHomePort::initDiscountTimer(std::chrono::seconds age) { deps_.discountTimer->initTimer(age); }

// Used at start-up and again by the delayed check after a connect, which may come when the screen
// has gone. It therefore must not depend on the home page.
QCoro::Task<> HolderHomePort::checkAndShowRatingPopup() { return deps_.rating->checkAndShowPopup(); }

void HolderHomePort::resetRating() { deps_.rating->resetState(); }

// ---- connection reactions -------------------------------------------------------------------

QCoro::Task<> HolderHomePort::selectWhiteListServer() { return deps_.servers->selectServer(deps_.servers->whiteListServer(), true); }

// This overload carries the white-list choice from HomeController. The connect button uses the
// overload without arguments, so a change to one does not reach the other.
QCoro::Task<> HolderHomePort::connect(bool isSwitchToWhiteList) { return deps_.vpn->connect(isSwitchToWhiteList); }

void HolderHomePort::resetShouldSwitchToWhiteListServer() { deps_.vpn->resetShouldSwitchToWhiteListServer(); }

// HomeController awaits this before it calls getBestConfig(), so the results are saved before the
// best configuration is chosen.
QCoro::Task<> HolderHomePort::saveConfigResults() { return deps_.speedtest->saveConfigResults(); }

QCoro::Task<ConfigModel> HolderHomePort::getBestConfig() { return deps_.speedtest->getBestConfig(); }

// Called after the error popup has closed. isVpnError() counts a flag only when it goes from false
// to true, so without this reset the next server error would pass unnoticed.
void HolderHomePort::clearServerError() { deps_.vpn->setIsServerError(false); }

QCoro::Task<> HolderHomePort::disconnect() { return deps_.vpn->disconnect(false); }

void HolderHomePort::clearCheckCanConnectError() { deps_.vpn->setIsCheckCanConnectError(false); }

void HolderHomePort::showWhiteListTrafficPane() { deps_.panes->setHomeWidget(); }

// An empty optional is what the servers listener needs as its previous value before it will react
// to another server.
void HolderHomePort::clearUnavailableServerForPopup() { deps_.servers->setUnavailableServerForPopup(std::nullopt); }

// ---- the connect button ---------------------------------------------------------------------

void HolderHomePort::checkHasNetworkAndShowPopup()
{
    // The button does not wait for the check. The label names the button as the origin, which
    // keeps it apart from the start-up work tagged screen_home.
    runDetached(deps_.networkError->checkHasNetworkAndShowPopup(), QStringLiteral("button_connect_vpn checkHasNetworkAndShowPopup"));
}

QCoro::Task<> HolderHomePort::connect() { return deps_.vpn->connect(); }

QCoro::Task<> HolderHomePort::initializeActualSubscriptionInfo() { return deps_.subscription->initializeActualSubscriptionInfo(); }

QCoro::Task<> HolderHomePort::incrementVpnDisconnectCount() { return deps_.vpn->incrementVpnDisconnectCount(); }

void HolderHomePort::setIsTrafficBlocked(bool value) { deps_.vpn->setIsTrafficBlocked(value); }

// Counts a new session from zero; a reconnection goes through startReconnectionSessionTimer()
// instead.
QCoro::Task<> HolderHomePort::startSessionTimer() { return deps_.vpn->startSessionTimer(VpnState::Duration::zero()); }

QCoro::Task<> HolderHomePort::stopSessionTimer() { return deps_.vpn->stopSessionTimer(); }

QCoro::Task<> HolderHomePort::startReconnectionSessionTimer() { return deps_.vpn->startReconnectionSessionTimer(); }

bool HolderHomePort::isWindowFocused() const { return deps_.window->isFocused(); }

void HolderHomePort::showNotification(const QString& title, const QString& body)
{
    // Goes through the desktop notification service, not through backendNotifications, which holds
    // the messages fetched from the backend.
    runDetached(deps_.notifications->showNotification(title, body), QStringLiteral("button_connect_vpn _showConnectionLostNotification"));
}

// ---- navigation and popups ------------------------------------------------------------------

void HolderHomePort::pushAuth() { runDetached(deps_.navigator.push(RoutePaths::auth), QStringLiteral("home push ") + RoutePaths::auth); }

// Builds the content widget for a popup description, or returns nullptr when the description lacks
// the data its kind needs. Nothing here deletes the widget: the caller takes it over and must pass
// it on to the popup host.
QWidget* HolderHomePort::makePopup(const HomePopup& popup) const
{
    using Kind = HomePopup::Kind;
    // Built before the switch because several subscription popups share it. The state is read at
    // this moment, when the popup is built. The holders are passed as plain pointers, so they have
    // to outlive the popup that uses them.
    const SubscriptionPopupDeps withState{.state = deps_.subscription->state(),
                                          .subscription = deps_.subscription.get(),
                                          .purchase = deps_.purchase.get(),
                                          .panes = deps_.panes.get(),
                                          .navigator = deps_.navigator,
                                          .goToSubscription = deps_.goToSubscription};
    // The result of a friend's promo code, told by a backend notification.
    const auto friendsCode = [&](PromocodePopupMode mode) -> QWidget* {
        // Shared by the two friend kinds, which differ only in mode. The lambda captures by
        // reference, popup included, so it may be called only inside this function and must not be
        // stored.
        return new ApplyPromocodePopup({.mode = mode,
                                        .notification = popup.notification,
                                        .subscription = deps_.subscription.get(),
                                        .servers = deps_.servers.get(),
                                        .panes = deps_.panes.get(),
                                        .notifications = deps_.backendNotifications.get(),
                                        .navigator = deps_.navigator,
                                        .goToSubscription = deps_.goToSubscription,
                                        .clock = deps_.clock});
    };
    // There is no default label, so a compiler that checks enum switches can warn when a new Kind
    // is added without a case.
    switch (popup.kind) {
    case Kind::startDemo:
        return new StartDemoPopup;
    case Kind::reachTrafficLimit:
        return new ReachTrafficLimitPopup(withState);
    case Kind::stopCountingTraffic:
        return new StopCountingTrafficPopup(deps_.goToSubscription);
    case Kind::subscriptionExpiring:
        return new SubscriptionExpiringPopup(withState);
    case Kind::recurringActive:
        return new RecurringActivePopup(withState);
    case Kind::endSubscription:
        return new EndSubscriptionPopup(withState);
    case Kind::updateApp:
        return new UpdateAppPopup(deps_.update);
    case Kind::serverExtendedList:
        // Without a server there is no type or icon to show, so the result is nullptr. The plans
        // come through a callback that copies the purchase pointer and reads the state when
        // called, so plans that arrive after the popup was built can still be seen.
        return popup.server ? new ServerExtendedListPopup(popup.server->type, popup.server->icon, deps_.log,
                                                          [purchase = deps_.purchase] { return purchase->state().plans; },
                                                          deps_.goToSubscription)
                            : nullptr;
    case Kind::serverError:
        // A missing configuration falls back to the default one, so unlike the kinds above and
        // below that need data, this one still yields a popup.
        return new ServerErrorPopup(popup.config.value_or(SpeedtestState::defaultConfig()), deps_.sendLogs);
    case Kind::connectionError: {
        const AppLocalizations& texts = AppLocalizations::of();
        return new ErrorWithLogsPopup(texts.home_connection_error_title(), texts.home_connection_error_text(),
                                      QStringLiteral("CONNECTION ERROR"), deps_.sendLogs);
    }
    case Kind::recommend:
        return new RecommendPopup(deps_.share);
    case Kind::applyPromocodeFriendSubscribed:
        return friendsCode(PromocodePopupMode::friendSubscribed);
    case Kind::applyPromocodeFriendUsedPromocode:
        return friendsCode(PromocodePopupMode::friendUsedPromocode);
    case Kind::notification:
        // The optional is tested before it is dereferenced; a notification popup without a
        // notification yields nullptr.
        return popup.notification ? new NotificationPopup(*popup.notification, deps_.backendNotifications, deps_.links, deps_.pictures) : nullptr;
    case Kind::rating:
        return new RatingPopup(deps_.rating, deps_.popups, *deps_.clock);
    }
    // Reached only by a value outside the enumerators, since each listed Kind returns from its
    // case.
    return nullptr;
}

// The description is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle once the caller has moved on.
QCoro::Task<> HolderHomePort::openPopup(HomePopup popup)
{
    QWidget* content = makePopup(popup);
    // Completes at once, and to the caller this looks the same as a popup that was opened and
    // closed, so its follow-up steps still run.
    if (!content)
        co_return;
    PopupOptions options = subscriptionPopupOptions(content);
    // Either side can forbid dismissal, and neither can allow it alone. An updateApp popup with
    // dismissible false stays locked even if the content's options say true, and options that say
    // false win over the description's default of true.
    options.isDismissible = options.isDismissible && popup.dismissible;
    // Default QMargins are all zero, so the notification content reaches the edges of the popup
    // and has to bring its own spacing.
    if (popup.kind == HomePopup::Kind::notification)
        options.customPadding = QMargins();
    // The leading :: is needed because the member function of the same name hides the free one.
    // The wait lasts until the popup closes, which is what the steps HomeController runs after it
    // rely on.
    co_await ::openPopup(deps_.popups, content, options);
}
