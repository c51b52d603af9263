#pragma once
// SubscriptionInfoCubit: the app-wide subscription holder. The window's one instance is the one
// the connection holder and every screen use.
//
//   initializeActualSubscriptionInfo(isAccountChanged, isAppStart)
//       emits loading; at the application start applies the cached answer first; fetches and
//       applies the fresh answer (its quests information only with either flag); starts the 60 s
//       device check (once per holder); emits loaded. A failure emits error with
//       "Failed to initialize subscription info: <failure>" and keeps every other field.
//   checkDeviceStatus()   with a stored account id: when the account's device list no longer holds
//                         this device's short id, the account id is deleted and the subscription
//                         reloaded; a failure changes nothing
//   initTrafficInfo()     both counters, then the 60 s refresh (once per holder)
//   updateTrafficInfo()   the white-list counters, and the ordinary ones on the free plan
//   acceptTos()           waits for the backend; acceptedTos only on success
//
// Every count and schedule is in server time (the developer's test time applied), see
// subscription_days.h. Every operation catches its failures and logs
// "subscription_info_cubit <operation> error: <failure>". All work runs on the UI thread; loads
// may overlap, each emit sets its fields on the state current at that moment.

#include "presentation/bloc/subscription_info/subscription_info_state.h"

#include "data/models/quest_challenge.h"
#include "data/models/subscription_info_model.h"
#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>

class AuthRepository;
class LogHub;
class PaymentRepository;
class PopupRepository;
class Clock;
class ClockTimer;
class SubaccountRepository;
class SubscriptionRepository;

class SubscriptionInfoCubit : public Cubit<SubscriptionInfoState> {
    Q_OBJECT
public:
    SubscriptionInfoCubit(LogHub& log, Clock& clock, std::shared_ptr<SubscriptionRepository> subscriptionRepository,
                          std::shared_ptr<PaymentRepository> paymentRepository, std::shared_ptr<AuthRepository> authRepository,
                          std::shared_ptr<SubaccountRepository> subaccountRepository,
                          std::shared_ptr<PopupRepository> popupRepository);
    ~SubscriptionInfoCubit() override;

    [[nodiscard]] QCoro::Task<> initializeActualSubscriptionInfo(bool isAccountChanged = false, bool isAppStart = false);
    [[nodiscard]] QCoro::Task<> checkDeviceStatus();
    [[nodiscard]] QCoro::Task<> initTrafficInfo();
    [[nodiscard]] QCoro::Task<> updateTrafficInfo();

    void setShouldShowNoSubscriptionPopup(bool value);
    [[nodiscard]] QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    [[nodiscard]] QCoro::Task<bool> getIsEndSubscriptionPopupShown();
    // True for 1..3 days left, once per server day, never for a demo plan.
    [[nodiscard]] QCoro::Task<bool> checkIsSubscriptionExpiring();
    [[nodiscard]] QCoro::Task<> saveExpiringSubscriptionLastShownDay();
    [[nodiscard]] QCoro::Task<std::optional<QString>> getExpiringSubscriptionLastShownDay();
    [[nodiscard]] QCoro::Task<bool> acceptTos();
    [[nodiscard]] QCoro::Task<bool> cancelSubscription();
    void setHaveDiscount();

    // Quests updates: change the local questsInfo, then start a reload that keeps it.
    void setIsRollAvailable(bool value);
    void incrementDaysSeries();
    void resetDaysSeries();
    void markQuestChallengeIsCompleted(QuestChallenge challenge);

    // The server's time now, in seconds: the latest serverTime plus the time since it was set (on
    // the clock's steady count); serverTime itself while none was set.
    qint64 currentServerTime() const;

    // Developer tools.
    void toggleIsImitatingLastDay();
    void saveTestServerTime(std::optional<qint64> seconds);

    // Whether the periodic work runs (at most one timer of each kind).
    bool isDeviceCheckRunning() const { return deviceCheckTimer_ != nullptr; }
    bool isTrafficRefreshRunning() const { return trafficTimer_ != nullptr; }

    // Stops both timers and closes the holder.
    void close();

private:
    [[nodiscard]] QCoro::Task<> _saveSubscriptionData(std::optional<SubscriptionInfoModel> answer, bool takeQuests = false);
    void updateQuests(const QuestsInfoModel::Changes& changes);
    void onDeviceCheckTick();
    void onTrafficTick();

    LogHub& log_;
    Clock& clock_;
    std::shared_ptr<SubscriptionRepository> subscriptionRepository_;
    std::shared_ptr<PaymentRepository> paymentRepository_;
    std::shared_ptr<AuthRepository> authRepository_;
    std::shared_ptr<SubaccountRepository> subaccountRepository_;
    std::shared_ptr<PopupRepository> popupRepository_;
    ClockTimer* deviceCheckTimer_ = nullptr;
    ClockTimer* trafficTimer_ = nullptr;
    std::optional<qint64> serverTimeAtMs_; // the steady count when serverTime was last set
};
