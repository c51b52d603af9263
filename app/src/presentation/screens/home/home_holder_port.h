#pragma once
// The home screen's port on the window's holders (home_holders.h): the loads and reactions call
// their operations, the popups open on its popup host. A holder the window does
// not provide is skipped (its load completes at once, its read gives the empty state).

#include "presentation/screens/home/home_controller.h"
#include "presentation/screens/home/home_holders.h"

#include <QPointer>
#include <QWidget>

class HolderHomePort : public HomePort {
public:
    // screen: the page the popups and the promo code's result belong to.
    HolderHomePort(HomeHolders holders, QPointer<QWidget> screen);

    [[nodiscard]] QCoro::Task<> initializeNotifications() override;
    [[nodiscard]] QCoro::Task<> initializeActualSubscriptionInfo() override;
    [[nodiscard]] QCoro::Task<> getServers() override;
    [[nodiscard]] QCoro::Task<> getWebsiteMirror() override;
    [[nodiscard]] QCoro::Task<> initializeSubscriptionPlan() override;
    [[nodiscard]] QCoro::Task<> applyPromocode() override;
    [[nodiscard]] QCoro::Task<> initTrafficInfo() override;
    [[nodiscard]] QCoro::Task<> checkUnreadMessages() override;
    [[nodiscard]] QCoro::Task<> checkIsNotificationsAllowed() override;
    [[nodiscard]] QCoro::Task<> loadDevices() override;
    [[nodiscard]] QCoro::Task<> initDnsValue(bool isSubscriptionActive) override;

    SubscriptionInfoState subscription() const override;
    VpnState vpn() const override;
    ServerState servers() const override;
    UpdateAppState update() const override;
    bool isFirstRun() const override;
    bool isCheckRunning() const override;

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
    [[nodiscard]] QCoro::Task<> disconnect() override;
    void clearCheckCanConnectError() override;
    void showWhiteListTrafficPane() override;
    void clearUnavailableServerForPopup() override;

    void pushAuth() override;
    [[nodiscard]] QCoro::Task<> openPopup(HomePopup popup) override;

    // The popup's view and how it opens; null for a popup that is not part of the client.
    QWidget* makePopup(const HomePopup& popup) const;

private:
    HomeHolders holders_;
    QPointer<QWidget> screen_;
};
