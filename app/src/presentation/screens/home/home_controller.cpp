/*
 * Drives the home screen's behaviour as a set of QCoro coroutines that read state and open popups
 * through port_. Control enters either through start(), which runs one long awaited sequence, or
 * through the on*Changed listeners, which compare two states and act on a flag that has just been
 * raised. Work that nobody waits for goes through run(). The flag mounted_ is shared by both
 * paths: since the screen can go during any co_await, it is read again after a wait and before a
 * popup opens. Coroutines that touch members after a suspension first take a shared_ptr to the
 * controller.
 */
#include "presentation/screens/home/home_controller.h"

#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include <QCoreApplication>

// The controller must be owned by a std::shared_ptr before start() or a listener runs, because
// shared_from_this() throws std::bad_weak_ptr otherwise. The clock is kept as a reference and the
// log as a raw pointer, so the clock has to outlive the controller, while a null log only drops
// the messages.
HomeController::HomeController(std::shared_ptr<HomePort> port, LogHub* log, Clock& clock, QPointer<QWidget> screen)
    : port_(std::move(port)), log_(log), clock_(clock), screen_(std::move(screen))
{
}

void HomeController::run(QCoro::Task<> task, const QString& where)
{
    runDetached(std::move(task), QStringLiteral("screen_home ") + where);
}

void HomeController::openDetached(HomePopup popup)
{
    // The caller goes on while the popup is still open. Use a co_await on port_->openPopup instead
    // when something has to happen after it closes.
    run(port_->openPopup(std::move(popup)), QStringLiteral("openPopup"));
}

// ---- start-up -------------------------------------------------------------------------------

void HomeController::start()
{
    run(initialize(), QStringLiteral("_initialize"));
}

QCoro::Task<> HomeController::initialize()
{
    const auto self = shared_from_this(); // the sequence outlives the screen
    try {
        // Has its own catch, so a failure here does not reach the catch below and end the
        // start-up.
        co_await _initializeNotifications();
        // A QCoro::Task starts running when it is called, so the loads of a group are already
        // under way when whenAll is reached. Moving a call between groups therefore changes what
        // it may rely on being loaded.
        std::vector<QCoro::Task<>> group1;
        group1.push_back(port_->initializeSubscriptionAtAppStart());
        group1.push_back(port_->getServers());
        group1.push_back(port_->getWebsiteMirror());
        co_await whenAll(std::move(group1));
        if (!mounted_)
            co_return;
        std::vector<QCoro::Task<>> group2;
        group2.push_back(port_->initializeSubscriptionPlan());
        group2.push_back(port_->applyPromocode(screen_));
        group2.push_back(port_->initTrafficInfo());
        co_await whenAll(std::move(group2));
        // Detached, so a slow answer does not hold up the popups and a failure does not land in
        // this function's catch.
        run(port_->checkUnreadMessages(), QStringLiteral("checkUnreadMessages"));
        std::vector<QCoro::Task<>> group3;
        group3.push_back(port_->checkIsNotificationsAllowed());
        group3.push_back(port_->loadDevices());
        // The state is read only now, after the first group has loaded the subscription. Read
        // earlier, isStatusActive could still be the value from before the load.
        group3.push_back(port_->initDnsValue(port_->subscription().isStatusActive));
        co_await whenAll(std::move(group3));
        co_await _showStartPopups();
        // Reached once the awaited start popups have closed, and skipped if one of them throws.
        _checkDiscountTimer();
    } catch (...) {
        if (log_)
            log_->error(QStringLiteral("screen_home _initialize error: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> HomeController::_initializeNotifications()
{
    try {
        co_await port_->initializeNotifications();
    } catch (...) {
        if (log_)
            log_->error(QStringLiteral("screen_home _initializeNotifications error: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> HomeController::_showStartPopups()
{
    co_await _showStartDemoPopup();
    _showTrafficLimitReachedPopup();
    co_await _showPromoPopup();
    co_await _showExpiringSubscriptionPopup();
    co_await _showEndSubscriptionPopup();
    co_await _getAndShowNotification();
    _showUpdateAppPopup();
    _showRatingPopup();
}

QCoro::Task<> HomeController::_showStartDemoPopup()
{
    if (mounted_ && port_->isFirstRun() && port_->subscription().isFirstDemoDay)
        co_await port_->openPopup({.kind = HomePopup::Kind::startDemo});
}

void HomeController::_showTrafficLimitReachedPopup()
{
    const SubscriptionInfoState s = port_->subscription();
    if (mounted_ && s.isFreePlan && s.trafficInfo && s.trafficInfo->isLimitExceeded)
        openDetached({.kind = HomePopup::Kind::reachTrafficLimit});
}

QCoro::Task<> HomeController::_showPromoPopup()
{
    // The plan and registration flags are taken before the wait. mounted_ is read after it, since
    // the screen may go while the schedule is being consulted.
    const SubscriptionInfoState s = port_->subscription();
    const std::optional<PromoPopupType> promo = co_await port_->getPromoPopupTypeToShow(s.isFreePlan, s.isRegisteredUser);
    if (!promo || !mounted_)
        co_return;
    switch (*promo) {
    case PromoPopupType::recommend:
        openDetached({.kind = HomePopup::Kind::recommend});
        break;
    case PromoPopupType::countingGigabytes:
        openDetached({.kind = HomePopup::Kind::stopCountingTraffic});
        break;
    case PromoPopupType::auth:
        port_->pushAuth();
        break;
    }
}

QCoro::Task<> HomeController::_showExpiringSubscriptionPopup()
{
    // The await stands first in the condition so that mounted_ is evaluated after it, not before.
    if (!(co_await port_->checkIsSubscriptionExpiring()) || !mounted_)
        co_return;
    // Read after the wait, so the choice between the renewal and the expiring popup follows the
    // current subscription.
    const bool recurring = port_->subscription().isRecurring;
    co_await port_->openPopup({.kind = recurring ? HomePopup::Kind::recurringActive : HomePopup::Kind::subscriptionExpiring});
    // Stored only after the popup has closed. If opening it throws, the day stays unsaved and the
    // popup remains due.
    co_await port_->saveExpiringSubscriptionLastShownDay();
}

QCoro::Task<> HomeController::_showEndSubscriptionPopup()
{
    const SubscriptionInfoState s = port_->subscription();
    // A running trial counts as not ended even though its status may be inactive, so both flags
    // must be false to go on.
    if (s.isStatusActive || s.isDemo)
        co_return;
    if (co_await port_->getIsEndSubscriptionPopupShown() || !mounted_)
        co_return;
    co_await _openEndSubscriptionPopup();
}

QCoro::Task<> HomeController::_openEndSubscriptionPopup()
{
    // The listener path holds no reference of its own, and port_ is needed again after the popup
    // closes.
    const auto self = shared_from_this(); // also run by the subscription listener
    co_await port_->openPopup({.kind = HomePopup::Kind::endSubscription});
    co_await port_->saveIsEndSubscriptionPopupShown();
}

HomePopup HomeController::notificationPopup(const NotificationModel& notification)
{
    if (notification.type == QLatin1String("referral"))
        return {.kind = HomePopup::Kind::applyPromocodeFriendSubscribed, .dismissible = false, .notification = notification};
    if (notification.type == QLatin1String("referee_payment"))
        return {.kind = HomePopup::Kind::applyPromocodeFriendUsedPromocode, .dismissible = false, .notification = notification};
    // An ordinary notification can be dismissed only when it asks for nothing: isClickMandatory
    // false and no buttonUrl gives true, while the same notification with a buttonUrl gives false.
    return {.kind = HomePopup::Kind::notification,
            .dismissible = !notification.isClickMandatory && !notification.buttonUrl,
            .notification = notification};
}

QCoro::Task<> HomeController::_getAndShowNotification()
{
    // The list lives in the coroutine frame, so the reference n stays valid while each popup is
    // awaited.
    const QList<NotificationModel> notifications = co_await port_->getNotifications(port_->subscription().serverTime);
    for (const NotificationModel& n : notifications) {
        // Tested on each round because the screen can go while the previous popup is open; the
        // remaining notifications are then left out.
        if (!mounted_)
            co_return;
        co_await port_->openPopup(notificationPopup(n));
    }
}

void HomeController::_showUpdateAppPopup()
{
    const UpdateAppState u = port_->update();
    if (mounted_ && u.shouldUpdate && !u.isPopupShown)
        openDetached({.kind = HomePopup::Kind::updateApp, .dismissible = false});
}

void HomeController::_showRatingPopup()
{
    run(port_->checkAndShowRatingPopup(), QStringLiteral("_showRatingPopup"));
}

void HomeController::_checkDiscountTimer()
{
    const SubscriptionInfoState s = port_->subscription();
    if (!s.haveDiscount)
        port_->stopAndResetDiscountTimer();
    else
        port_->initDiscountTimer(s.timerTime);
}

// ---- listeners ------------------------------------------------------------------------------

void HomeController::onRatingChanged(bool previousShouldShow, bool nextShouldShow)
{
    // Only the change from false to true opens the popup. Repeated states with the flag still
    // raised are ignored, so one request gives one popup.
    if (!previousShouldShow && nextShouldShow)
        run(_showRatingPopupFromListener(), QStringLiteral("_showRatingPopup"));
}

QCoro::Task<> HomeController::_showRatingPopupFromListener()
{
    const auto self = shared_from_this();
    co_await port_->openPopup({.kind = HomePopup::Kind::rating});
    if (mounted_)
        port_->resetRating();
}

bool HomeController::isVpnError(const VpnState& previous, const VpnState& next)
{
    // Each flag is compared with its own earlier value. With the traffic flag raised in both
    // states, a server flag going from false to true still counts, while a server flag going from
    // true to false does not.
    return (!previous.isTrafficLimitError && next.isTrafficLimitError) || (!previous.isServerError && next.isServerError) ||
           (!previous.isCheckCanConnectError && next.isCheckCanConnectError);
}

bool HomeController::reachesConnectionListener(const VpnState& previous, const VpnState& next)
{
    return (previous.status != VpnStatus::connected && next.status == VpnStatus::connected) ||
           (!previous.shouldSwitchToWhiteListServer && next.shouldSwitchToWhiteListServer) || isVpnError(previous, next);
}

void HomeController::onVpnChanged(const VpnState& previous, const VpnState& next)
{
    if (!reachesConnectionListener(previous, next))
        return;
    // From here on the branch is chosen by the flags in next, not by which of them changed. The
    // switch comes first, so a server error raised together with it does not start the error
    // reaction.
    if (next.shouldSwitchToWhiteListServer)
        run(_trySwitchToWhiteListServer(), QStringLiteral("_trySwitchToWhiteListServer"));
    else if (next.isServerError || next.isCheckCanConnectError)
        _showVpnError();
    else
        _checkRatingLater();
}

void HomeController::_checkRatingLater()
{
    // Not tied to the screen: the rating holder is the window's.
    clock_.after(timings().ratingCheckAfterConnect, QCoreApplication::instance(), [port = port_] {
        // The callback holds its own shared_ptr to the port and does not capture this, so it can
        // still run after the controller has been destroyed.
        runDetached(port->checkAndShowRatingPopup(), QStringLiteral("screen_home checkAndShowPopup"));
    });
}

QCoro::Task<> HomeController::_trySwitchToWhiteListServer()
{
    const auto self = shared_from_this();
    co_await port_->selectWhiteListServer();
    // Started only after the selection has finished, so that the connection uses the newly
    // selected server. The flag is lowered without waiting for the connection, which allows a
    // later switch request to be seen as a new change.
    run(port_->connect(true), QStringLiteral("_trySwitchToWhiteListServer connect"));
    port_->resetShouldSwitchToWhiteListServer();
}

void HomeController::_showVpnError()
{
    if (port_->isCheckRunning())
        return;
    const VpnState vpn = port_->vpn();
    if (vpn.isTrafficLimitError) {
        const std::optional<ServerModel> selected = port_->servers().selectedServer;
        if (!selected || !selected->isWhiteList)
            _showTrafficLimitReachedPopup();
        else
            port_->showWhiteListTrafficPane();
    } else if (vpn.isServerError) {
        run(_showServerError(), QStringLiteral("_showServerError"));
    } else if (vpn.isCheckCanConnectError) {
        _showConnectionError();
    }
}

QCoro::Task<> HomeController::_showServerError()
{
    const auto self = shared_from_this();
    co_await port_->saveConfigResults();
    const ConfigModel best = co_await port_->getBestConfig();
    if (!mounted_)
        co_return;
    // The popup is awaited first, so the flag is lowered and the tunnel disconnected only after
    // the user has closed it.
    co_await port_->openPopup({.kind = HomePopup::Kind::serverError, .config = best});
    port_->clearServerError();
    co_await port_->disconnect();
}

void HomeController::_showConnectionError()
{
    openDetached({.kind = HomePopup::Kind::connectionError});
    port_->clearCheckCanConnectError();
}

void HomeController::onSubscriptionChanged(const SubscriptionInfoState& previous, const SubscriptionInfoState& next)
{
    if (previous.shouldShowNoSubscriptionPopup || !next.shouldShowNoSubscriptionPopup)
        return;
    // The task starts before the flag is lowered. Lowering it produces a true to false change,
    // which the test above drops, and makes the next refusal a fresh false to true change.
    run(_explainRefusal(), QStringLiteral("_explainRefusal"));
    port_->clearShouldShowNoSubscriptionPopup();
}

RefusalReaction refusalReaction(const SubscriptionInfoState& subscription, const std::optional<ServerModel>& selectedServer)
{
    // The order decides: a white-list server gives the pane even with an inactive subscription.
    // Without one, inactive and not a trial gives endSubscription, while inactive but on trial
    // gives reachTrafficLimit. No selected server is treated like an ordinary one.
    if (selectedServer && selectedServer->isWhiteList)
        return RefusalReaction::whiteListTrafficPane;
    if (!subscription.isStatusActive && !subscription.isDemo)
        return RefusalReaction::endSubscription;
    return RefusalReaction::reachTrafficLimit;
}

QCoro::Task<> HomeController::_explainRefusal()
{
    // Needs no self of its own: members are used only before the single co_await, and the awaited
    // function keeps the controller alive itself.
    if (!mounted_)
        co_return;
    switch (refusalReaction(port_->subscription(), port_->servers().selectedServer)) {
    case RefusalReaction::whiteListTrafficPane:
        port_->showWhiteListTrafficPane();
        break;
    case RefusalReaction::endSubscription:
        co_await _openEndSubscriptionPopup();
        break;
    case RefusalReaction::reachTrafficLimit:
        openDetached({.kind = HomePopup::Kind::reachTrafficLimit});
        break;
    }
}

void HomeController::onServersChanged(const ServerState& previous, const ServerState& next)
{
    if (!previous.unavailableServerForPopup && next.unavailableServerForPopup)
        run(_showExtendedServerPopup(), QStringLiteral("_showExtendedServerPopup"));
}

QCoro::Task<> HomeController::_showExtendedServerPopup()
{
    const auto self = shared_from_this();
    // Read again from the holder rather than passed in, so a request that has been withdrawn opens
    // nothing.
    const std::optional<ServerModel> server = port_->servers().unavailableServerForPopup;
    if (!server || !mounted_)
        co_return;
    co_await port_->openPopup({.kind = HomePopup::Kind::serverExtendedList, .server = server});
    // The request stays set while the popup is open, so onServersChanged sees no new change from
    // empty to set and does not open a second one.
    port_->clearUnavailableServerForPopup();
}
