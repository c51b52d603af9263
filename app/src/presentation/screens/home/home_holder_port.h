#pragma once
// The home screen's one port on the window's holders: what the start-up sequence and the
// listeners call (HomePort) and what the connect button calls (ConnectButtonPort); the popups
// open on its popup host. Every collaborator is required: a missing one fails at construction.

#include "presentation/screens/home/home_controller.h"
#include "presentation/screens/home/widgets/connect_button_controller.h"

#include "foundation/router/navigator.h"
#include "presentation/navigation/subscription_navigation.h"
#include "presentation/common_widgets/pictures/network_picture_widget.h"
#include "presentation/common_widgets/popups/send_logs.h"

#include <QWidget>

#include <memory>

class AdaptiveScreenCubit;
class AppCubit;
class ChatCubit;
class Clock;
class DeeplinkCubit;
class DiscountTimerCubit;
class DnsCubit;
class IsFirsRunCubit;
class LinkService;
class LogHub;
class NetworkErrorCubit;
class NotificationService;
class NotificationsCubit;
class PopupCubit;
class PopupHost;
class PurchaseCubit;
class RatingCubit;
class ServerCubit;
class ShareService;
class SpeedtestCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class UpdateAppCubit;
class VpnCubit;
class WindowController;

struct HomePortDeps {
    std::shared_ptr<VpnCubit> vpn;
    std::shared_ptr<ServerCubit> servers;
    std::shared_ptr<NetworkErrorCubit> networkError;
    std::shared_ptr<SubscriptionInfoCubit> subscription;
    std::shared_ptr<SubaccountCubit> subaccount;
    std::shared_ptr<SpeedtestCubit> speedtest;
    std::shared_ptr<DnsCubit> dns;
    std::shared_ptr<AdaptiveScreenCubit> panes;
    std::shared_ptr<UpdateAppCubit> update;
    std::shared_ptr<PurchaseCubit> purchase;
    std::shared_ptr<AppCubit> app;
    std::shared_ptr<DeeplinkCubit> deeplink;
    std::shared_ptr<ChatCubit> chat;
    std::shared_ptr<DiscountTimerCubit> discountTimer;
    std::shared_ptr<IsFirsRunCubit> firstRun;
    std::shared_ptr<RatingCubit> rating;
    std::shared_ptr<NotificationsCubit> backendNotifications;
    std::shared_ptr<PopupCubit> promo;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<WindowController> window;
    // Where the home popups open, sharing, and the popups' links.
    std::shared_ptr<PopupHost> popups;
    std::shared_ptr<ShareService> share;
    std::shared_ptr<LinkService> links;
    Navigator navigator; // "/auth"
    GoToSubscription goToSubscription; // the popups' way to the subscription page

    Clock* clock = nullptr; // the rating prompt's and the promo-code result's timing
    LogHub* log = nullptr; // lives for the whole run
    SendLogsDeps sendLogs; // the error popups' "Send logs"
    PictureSource pictures; // the notifications' pictures

    // Throws Exception when a holder, a service or the log is missing.
    const HomePortDeps& checked() const;
};

class HolderHomePort : public HomePort, public ConnectButtonPort {
public:
    explicit HolderHomePort(HomePortDeps deps);

    // Both ports.
    [[nodiscard]] QCoro::Task<> getServers() override;
    [[nodiscard]] QCoro::Task<> initTrafficInfo() override;
    [[nodiscard]] QCoro::Task<> loadDevices() override;
    [[nodiscard]] QCoro::Task<> disconnect() override;
    // A speed test or a configuration check runs (it has the tunnel). The home screen holds
    // back its connection popups and the "connection lost" notification only meanwhile: the
    // check's progress is no sign of it, as it can stay at 100 after the check has ended.
    bool isCheckRunning() const override;

    // HomePort.
    [[nodiscard]] QCoro::Task<> initializeNotifications() override;
    [[nodiscard]] QCoro::Task<> initializeSubscriptionAtAppStart() override;
    [[nodiscard]] QCoro::Task<> getWebsiteMirror() override;
    [[nodiscard]] QCoro::Task<> initializeSubscriptionPlan() override;
    [[nodiscard]] QCoro::Task<> applyPromocode(QPointer<QWidget> screen) override;
    [[nodiscard]] QCoro::Task<> checkUnreadMessages() override;
    [[nodiscard]] QCoro::Task<> checkIsNotificationsAllowed() override;
    [[nodiscard]] QCoro::Task<> initDnsValue(bool isSubscriptionActive) override;

    SubscriptionInfoState subscription() const override;
    VpnState vpn() const override;
    ServerState servers() const override;
    UpdateAppState update() const override;
    bool isFirstRun() const override;

    [[nodiscard]] QCoro::Task<bool> checkIsSubscriptionExpiring() override;
    [[nodiscard]] QCoro::Task<> saveExpiringSubscriptionLastShownDay() override;
    [[nodiscard]] QCoro::Task<bool> getIsEndSubscriptionPopupShown() override;
    [[nodiscard]] QCoro::Task<> saveIsEndSubscriptionPopupShown() override;
    void clearShouldShowNoSubscriptionPopup() override;
    [[nodiscard]] QCoro::Task<std::optional<PromoPopupType>> getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser) override;
    [[nodiscard]] QCoro::Task<QList<NotificationModel>> getNotifications(qint64 serverTime) override;
    void stopAndResetDiscountTimer() override;
    void initDiscountTimer(std::chrono::seconds age) override;
    [[nodiscard]] QCoro::Task<> checkAndShowRatingPopup() override;
    void resetRating() override;

    [[nodiscard]] QCoro::Task<> selectWhiteListServer() override;
    [[nodiscard]] QCoro::Task<> connect(bool isSwitchToWhiteList) override;
    void resetShouldSwitchToWhiteListServer() override;
    [[nodiscard]] QCoro::Task<> saveConfigResults() override;
    [[nodiscard]] QCoro::Task<ConfigModel> getBestConfig() override;
    void clearServerError() override;
    void clearCheckCanConnectError() override;
    void showWhiteListTrafficPane() override;
    void clearUnavailableServerForPopup() override;

    void pushAuth() override;
    [[nodiscard]] QCoro::Task<> openPopup(HomePopup popup) override;

    // ConnectButtonPort.
    void checkHasNetworkAndShowPopup() override;
    [[nodiscard]] QCoro::Task<> connect() override;
    [[nodiscard]] QCoro::Task<> initializeActualSubscriptionInfo() override;
    [[nodiscard]] QCoro::Task<> incrementVpnDisconnectCount() override;
    void setIsTrafficBlocked(bool value) override;
    [[nodiscard]] QCoro::Task<> startSessionTimer() override;
    [[nodiscard]] QCoro::Task<> stopSessionTimer() override;
    [[nodiscard]] QCoro::Task<> startReconnectionSessionTimer() override;
    bool isWindowFocused() const override;
    void showNotification(const QString& title, const QString& body) override;

    // The popup's view and how it opens; null for a popup that is not part of the client.
    QWidget* makePopup(const HomePopup& popup) const;

private:
    HomePortDeps deps_;
};
