#pragma once
// What the home screen does, apart from drawing: its start-up sequence and its listeners. The
// screen owns one controller; everything reaches the holders and the popups through HomePort.
//
// Start-up (start()), each step awaited before the next unless said otherwise:
//   0. the desktop notifications are initialised (a failure is logged and the sequence goes on),
//      so that a toast asked for while the start-up runs is never lost
//   1. together: the subscription (application start), the server list, the website mirror;
//      the sequence ends here when the screen has gone
//   2. together: the plans, a promo code from the command line, the traffic counters; then the
//      unread-message check, not awaited
//   3. together: the notification permission, the device list, the DNS choice (with whether the
//      subscription is active at that moment)
//   4. the start popups, in this order:
//        the trial's start popup (first run, first trial day)                      awaited
//        the traffic-limit popup (free plan over its limit)                        not awaited
//        the promo popup of the schedule (or "/auth")                              not awaited
//        the expiring or renewal popup, then its day is stored                     awaited
//        the subscription-ended popup once per the stored flag                     awaited
//        each backend notification, one after the other                           awaited
//        the update popup (an update offered and not answered in this run)         not awaited
//        the rating decision                                                       not awaited
//   5. the discount countdown: stopped without a discount, else started from its age
//   A failure ends the sequence and is logged as "screen_home _initialize error: <failure>".
//   The loads go on when the screen goes after step 1; popups open only while it is there.
//
// Listeners (the screen calls on*Changed with each transition of the holder):
//   rating      shouldShowPopup turned on: the rating popup; when it closes (screen still
//               there) the rating holder's resetState
//   connection  turned connected, the white-list switch raised, or an error flag raised
//               (traffic limit, server, pre-connect):
//                 switch: select the white-list server (awaited), connect with the white-list
//                   option (not awaited), lower the switch flag
//                 a server or pre-connect error: the error reaction (below)
//                 otherwise: one rating decision after timings().ratingCheckAfterConnect, also
//                   when the screen has gone
//   subscription  shouldShowNoSubscriptionPopup turned on (the period check refused a connect):
//               at every refusal the reaction that explains it (refusalReaction), not awaited,
//               then the flag lowered; the stored flag that shows the start-up's
//               subscription-ended popup once does not hold it back
//   servers     unavailableServerForPopup set: while the catalogue still asks for it, the
//               needs-a-higher-plan popup (awaited), then the request cleared
// The error reaction, only while no speed test or configuration check runs:
//   traffic limit: the traffic-limit popup (its start-up condition), or for a white-list server
//     the white-list traffic pane in the home side pane
//   else server error: the check's results saved, the best configuration read, the server-error
//     popup with it (awaited), then the flag lowered and the tunnel disconnected
//   else pre-connect error: the connection-error popup (not awaited), then the flag lowered

#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/server/server_state.h"
#include "presentation/bloc/subscription_info/subscription_info_state.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_state.h"

#include "data/models/config_model.h"
#include "data/models/notification_model.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class LogHub;

// A popup the home screen opens, with what it shows.
struct HomePopup {
    enum class Kind {
        startDemo,
        reachTrafficLimit,
        recommend,
        stopCountingTraffic,
        subscriptionExpiring,
        recurringActive,
        endSubscription,
        applyPromocodeFriendSubscribed,   // a "referral" notification
        applyPromocodeFriendUsedPromocode, // a "referee_payment" notification
        notification,
        updateApp,
        rating,
        serverExtendedList,
        serverError,
        connectionError,
    };
    Kind kind;
    bool dismissible = true;
    std::optional<NotificationModel> notification;
    std::optional<ServerModel> server;
    std::optional<ConfigModel> config;
};

class HomePort {
public:
    virtual ~HomePort() = default;

    // Start-up loads.
    [[nodiscard]] virtual QCoro::Task<> initializeNotifications() = 0;
    [[nodiscard]] virtual QCoro::Task<> initializeSubscriptionAtAppStart() = 0;
    [[nodiscard]] virtual QCoro::Task<> getServers() = 0;
    [[nodiscard]] virtual QCoro::Task<> getWebsiteMirror() = 0;
    [[nodiscard]] virtual QCoro::Task<> initializeSubscriptionPlan() = 0;
    // A promo code from the command line; its result popup opens only while the screen is there.
    [[nodiscard]] virtual QCoro::Task<> applyPromocode(QPointer<QWidget> screen) = 0;
    [[nodiscard]] virtual QCoro::Task<> initTrafficInfo() = 0;
    [[nodiscard]] virtual QCoro::Task<> checkUnreadMessages() = 0;
    [[nodiscard]] virtual QCoro::Task<> checkIsNotificationsAllowed() = 0;
    [[nodiscard]] virtual QCoro::Task<> loadDevices() = 0;
    [[nodiscard]] virtual QCoro::Task<> initDnsValue(bool isSubscriptionActive) = 0;

    // The holders' current states.
    virtual SubscriptionInfoState subscription() const = 0;
    virtual VpnState vpn() const = 0;
    virtual ServerState servers() const = 0;
    virtual UpdateAppState update() const = 0;
    virtual bool isFirstRun() const = 0;
    // A speed test or a configuration check runs.
    virtual bool isCheckRunning() const = 0;

    // Start popups' stored marks and decisions.
    [[nodiscard]] virtual QCoro::Task<bool> checkIsSubscriptionExpiring() = 0;
    [[nodiscard]] virtual QCoro::Task<> saveExpiringSubscriptionLastShownDay() = 0;
    [[nodiscard]] virtual QCoro::Task<bool> getIsEndSubscriptionPopupShown() = 0;
    [[nodiscard]] virtual QCoro::Task<> saveIsEndSubscriptionPopupShown() = 0; // true
    virtual void clearShouldShowNoSubscriptionPopup() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<PromoPopupType>> getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser) = 0;
    [[nodiscard]] virtual QCoro::Task<QList<NotificationModel>> getNotifications(qint64 serverTime) = 0;
    virtual void stopAndResetDiscountTimer() = 0;
    virtual void initDiscountTimer(std::chrono::seconds age) = 0;
    [[nodiscard]] virtual QCoro::Task<> checkAndShowRatingPopup() = 0;
    virtual void resetRating() = 0;

    // Connection reactions.
    [[nodiscard]] virtual QCoro::Task<> selectWhiteListServer() = 0;
    [[nodiscard]] virtual QCoro::Task<> connect(bool isSwitchToWhiteList) = 0;
    virtual void resetShouldSwitchToWhiteListServer() = 0;
    [[nodiscard]] virtual QCoro::Task<> saveConfigResults() = 0;
    [[nodiscard]] virtual QCoro::Task<ConfigModel> getBestConfig() = 0;
    virtual void clearServerError() = 0;
    [[nodiscard]] virtual QCoro::Task<> disconnect() = 0;
    virtual void clearCheckCanConnectError() = 0;
    virtual void showWhiteListTrafficPane() = 0;
    virtual void clearUnavailableServerForPopup() = 0;

    virtual void pushAuth() = 0;
    // Opens a popup; completes when it has closed.
    [[nodiscard]] virtual QCoro::Task<> openPopup(HomePopup popup) = 0;
};

// What explains a connect that the period check refused: the white-list traffic pane for the
// white-list server, else the subscription-ended popup for a subscription that is neither
// active nor a trial, else the traffic-limit popup.
enum class RefusalReaction { whiteListTrafficPane, endSubscription, reachTrafficLimit };
RefusalReaction refusalReaction(const SubscriptionInfoState& subscription, const std::optional<ServerModel>& selectedServer);

class HomeController : public std::enable_shared_from_this<HomeController> {
public:
    // clock: the rating check after a connect; screen: the page the promo code's result belongs to.
    HomeController(std::shared_ptr<HomePort> port, LogHub* log, Clock& clock, QPointer<QWidget> screen);

    // Runs the start-up sequence (not awaited by the screen).
    void start();
    [[nodiscard]] QCoro::Task<> initialize();
    // The screen has gone: no popup opens from now on.
    void unmount() { mounted_ = false; }
    bool isMounted() const { return mounted_; }

    void onRatingChanged(bool previousShouldShow, bool nextShouldShow);
    void onVpnChanged(const VpnState& previous, const VpnState& next);
    void onSubscriptionChanged(const SubscriptionInfoState& previous, const SubscriptionInfoState& next);
    void onServersChanged(const ServerState& previous, const ServerState& next);

    // Whether a transition of the connection state reaches the connection listener.
    static bool isVpnError(const VpnState& previous, const VpnState& next);
    static bool reachesConnectionListener(const VpnState& previous, const VpnState& next);
    // The popup a backend notification opens.
    static HomePopup notificationPopup(const NotificationModel& notification);

private:
    [[nodiscard]] QCoro::Task<> _initializeNotifications();
    [[nodiscard]] QCoro::Task<> _showStartPopups();
    [[nodiscard]] QCoro::Task<> _showStartDemoPopup();
    void _showTrafficLimitReachedPopup();
    [[nodiscard]] QCoro::Task<> _showPromoPopup();
    [[nodiscard]] QCoro::Task<> _showExpiringSubscriptionPopup();
    [[nodiscard]] QCoro::Task<> _showEndSubscriptionPopup();
    [[nodiscard]] QCoro::Task<> _openEndSubscriptionPopup();
    [[nodiscard]] QCoro::Task<> _explainRefusal();
    [[nodiscard]] QCoro::Task<> _getAndShowNotification();
    void _showUpdateAppPopup();
    void _showRatingPopup();
    void _checkDiscountTimer();
    [[nodiscard]] QCoro::Task<> _showRatingPopupFromListener();
    [[nodiscard]] QCoro::Task<> _trySwitchToWhiteListServer();
    void _showVpnError();
    [[nodiscard]] QCoro::Task<> _showServerError();
    void _showConnectionError();
    [[nodiscard]] QCoro::Task<> _showExtendedServerPopup();
    void _checkRatingLater();
    void openDetached(HomePopup popup);
    void run(QCoro::Task<> task, const QString& where);

    std::shared_ptr<HomePort> port_;
    LogHub* log_;
    Clock& clock_;
    QPointer<QWidget> screen_;
    bool mounted_ = true;
};
