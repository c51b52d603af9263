/*
 * Loads the subscription answer, turns it into one SubscriptionInfoState and keeps that state
 * current with two periodic timers. A load goes from the subscription repository through
 * _saveSubscriptionData(), which gathers the remaining values and emits them together. The device
 * check and the quest updates come back into the same load. The coroutines that touch the state
 * after a wait keep a QPointer to the holder and local copies of the repositories, because the
 * holder may be destroyed or closed while they are suspended. serverTimeAtMs_ belongs to the
 * state's serverTime, and the two must be set together.
 */
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"

#include "presentation/bloc/subscription_info/subscription_days.h"

#include "core/utils/conversion/unix_timestamp_to_date.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"
#include "foundation/logging/log_hub.h"

#include "data/models/json_reader.h"

#include <QJsonValue>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {
const QString kTag = QStringLiteral("subscription_info_cubit ");
}

// log and clock are kept as references, so both must outlive this object, while the repositories
// are shared.
SubscriptionInfoCubit::SubscriptionInfoCubit(LogHub& log, Clock& clock, std::shared_ptr<SubscriptionRepository> subscriptionRepository,
                                             std::shared_ptr<PaymentRepository> paymentRepository,
                                             std::shared_ptr<AuthRepository> authRepository,
                                             std::shared_ptr<SubaccountRepository> subaccountRepository,
                                             std::shared_ptr<PopupRepository> popupRepository)
    : Cubit(SubscriptionInfoState{}), log_(log), clock_(clock), subscriptionRepository_(std::move(subscriptionRepository)),
      paymentRepository_(std::move(paymentRepository)), authRepository_(std::move(authRepository)),
      subaccountRepository_(std::move(subaccountRepository)), popupRepository_(std::move(popupRepository))
{
}

SubscriptionInfoCubit::~SubscriptionInfoCubit() = default;

void SubscriptionInfoCubit::close()
{
    // Iterating over the addresses of the members lets the loop reset the members themselves. The
    // null value makes a second close() skip them and turns the two running queries false.
    // deleteLater() leaves the destruction to the event loop, so a timer is not destroyed in the
    // middle of its own tick.
    for (ClockTimer** timer : {&deviceCheckTimer_, &trafficTimer_}) {
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
    }
    CubitBase::close();
}

void SubscriptionInfoCubit::onDeviceCheckTick()
{
    // The timer calls a plain function that cannot await, so the coroutine is handed to spawn
    // together with a name for it.
    spawn([this] { return checkDeviceStatus(); }, kTag + QStringLiteral("checkDeviceStatus"));
}

void SubscriptionInfoCubit::onTrafficTick()
{
    spawn([this] { return updateTrafficInfo(); }, kTag + QStringLiteral("updateTrafficInfo"));
}

// ---- load -----------------------------------------------------------------------------------

QCoro::Task<> SubscriptionInfoCubit::initializeActualSubscriptionInfo(bool isAccountChanged, bool isAppStart)
{
    // QPointer turns null when the QObject is destroyed, so it is tested after each wait before a
    // member is used again.
    QPointer<SubscriptionInfoCubit> self(this);
    // The copied shared_ptr lives in the coroutine frame and keeps the repository alive across the
    // waits, even when the holder is gone.
    const auto subscriptions = subscriptionRepository_;
    try {
        emit(state().copyWith({.status = SubscriptionInfoStatus::loading}));
        if (isAppStart) {
            std::optional<SubscriptionInfoModel> cached = co_await subscriptions->getCachedSubscriptionInfo();
            if (!self)
                co_return;
            // Applying a cached answer already sets the status to loaded, so its data is readable
            // while the request below still runs. Without a cached answer the call returns at once
            // and the status stays loading. Cached quests are not taken, since takeQuests keeps
            // its default false.
            co_await _saveSubscriptionData(std::move(cached));
            if (!self)
                co_return;
        }
        SubscriptionInfoModel fresh = co_await subscriptions->getSubscriptionInfo();
        if (!self)
            co_return;
        co_await _saveSubscriptionData(std::move(fresh), isAccountChanged || isAppStart);
        if (!self || isClosed())
            co_return;
        // Reached only after a successful load, so a holder whose first load fails has no device
        // check until a later load succeeds. The null test matters because each reload, including
        // one started by the device check itself, passes here again.
        if (!deviceCheckTimer_)
            deviceCheckTimer_ = clock_.every(timings().subscriptionDeviceCheck, this, [this] { onDeviceCheckTick(); });
        emit(state().copyWith({.status = SubscriptionInfoStatus::loaded}));
    } catch (...) {
        // A failure that arrives after the holder was destroyed or closed is dropped without a log
        // entry.
        if (!self || isClosed())
            co_return;
        const QString text = errorText(std::current_exception());
        log_.error(kTag + QStringLiteral("initializeActualSubscriptionInfo error: ") + text);
        emit(state().copyWith({.status = SubscriptionInfoStatus::error,
                               .errorMessage = QStringLiteral("Failed to initialize subscription info: ") + text}));
    }
}

// Collects everything that needs a wait first and emits once at the end, so readers of the state
// do not see fields of two answers mixed halfway through. An absent answer changes nothing.
QCoro::Task<> SubscriptionInfoCubit::_saveSubscriptionData(std::optional<SubscriptionInfoModel> answer, bool takeQuests)
{
    if (!answer)
        co_return;
    QPointer<SubscriptionInfoCubit> self(this);
    const auto auth = authRepository_;
    const auto subscriptions = subscriptionRepository_;
    const auto popups = popupRepository_;

    const QString userId = co_await auth->getUserId();
    const bool registered = co_await subscriptions->isRegisterUser();
    const bool active = answer->status == QStringLiteral("active");
    const bool demo = answer->plan && answer->plan->callback == QStringLiteral("demo");
    const qint64 serverTime = boundedSeconds(co_await subscriptions->getServerTime(answer->serverTime));
    const QString expiry = toFormattedDate(answer->expDate);
    // An answer that is not active counts as 0 days, even if its expiry date lies in the future.
    const qint64 days = active ? remainingDays(answer->expDate, serverTime) : 0;
    const qint64 period = answer->plan ? answer->plan->period : 0;
    const bool firstDemoDay = isFirstDemoDay(answer->expDate, active, answer->plan, serverTime);
    // An active subscription resets the stored mark, so the popup can be shown again when this
    // subscription ends in turn.
    if (active)
        co_await popups->saveIsEndSubscriptionPopupShown(false);
    // The device name is optional to the load: if reading it throws, the value stays absent,
    // copyWith keeps the earlier name and the rest of the answer is still applied.
    std::optional<QString> deviceName;
    try {
        deviceName = auth->getDeviceName();
    } catch (...) {
        log_.error(kTag + QStringLiteral("getDeviceName error: ") + errorText(std::current_exception()));
    }
    if (!self || isClosed())
        co_return;
    SubscriptionInfoState::Changes changes{.status = SubscriptionInfoStatus::loaded,
                                           .isStatusActive = active,
                                           .acceptedTos = answer->acceptedTos,
                                           .isVerified = answer->verified,
                                           .accountId = userId,
                                           .deviceName = deviceName,
                                           .isRegisteredUser = registered,
                                           .referralId = answer->id,
                                           .plan = answer->plan,
                                           .periodDays = period,
                                           .daysRemaining = days,
                                           .expirationDate = expiry,
                                           .expirationDateSec = answer->expDate,
                                           .timerTime = discountAge(*answer),
                                           .appliedPromocode = answer->appliedPromocode,
                                           .emailAddress = answer->email,
                                           .isRecurring = answer->recurring,
                                           .isDemo = demo,
                                           .isFreePlan = !active,
                                           .serverTime = serverTime,
                                           .haveDiscount = answer->discountedPriceAvailable,
                                           .isFirstDemoDay = firstDemoDay};
    // Without takeQuests the field stays unset, and copyWith then keeps the local quests,
    // including changes made by updateQuests().
    if (takeQuests)
        changes.questsInfo = answer->quests;
    // The mark is taken before the emit, so whoever reacts to the new state and calls
    // currentServerTime() finds a mark that matches the new serverTime.
    serverTimeAtMs_ = clock_.monotonicMs();
    emit(state().copyWith(changes));
}

qint64 SubscriptionInfoCubit::currentServerTime() const
{
    if (!serverTimeAtMs_)
        return state().serverTime;
    // Integer division drops the unfinished second: with serverTime 1000, a mark of 5000 ms and a
    // steady count of 7900 ms, 2900 / 1000 gives 2 and the result is 1002.
    return state().serverTime + (clock_.monotonicMs() - *serverTimeAtMs_) / 1000;
}

// ---- device check ---------------------------------------------------------------------------

QCoro::Task<> SubscriptionInfoCubit::checkDeviceStatus()
{
    QPointer<SubscriptionInfoCubit> self(this);
    const auto auth = authRepository_;
    const auto subaccounts = subaccountRepository_;
    try {
        const std::optional<QString> accountId = co_await auth->getAccountId();
        if (!accountId)
            co_return;
        const std::optional<QString> deviceId = co_await subaccounts->getDeviceId();
        const QList<QJsonObject> devices = co_await subaccounts->getSubaccount();
        // Only the part before the first underscore is compared, so "abc_123" becomes "abc"; an id
        // without an underscore is used whole.
        const QString shortId = deviceId.value_or(QString()).section(QLatin1Char('_'), 0, 0);
        // any_of is false for an empty list, so a list without entries counts as this device not
        // being listed.
        const bool listed = std::any_of(devices.begin(), devices.end(), [&](const QJsonObject& device) {
            return json::textForm(device.value(QLatin1String("mac"))) == shortId;
        });
        if (listed || !self)
            co_return;
        // The deletion must finish before the reload, because the load reads the user id from the
        // same repository again. If the deletion throws, no reload is started.
        co_await auth->delAccountId();
        if (!self || isClosed())
            co_return;
        co_await initializeActualSubscriptionInfo();
    } catch (...) {
        if (self)
            log_.error(kTag + QStringLiteral("checkDeviceStatus error: ") + errorText(std::current_exception()));
    }
}

// ---- traffic --------------------------------------------------------------------------------

QCoro::Task<> SubscriptionInfoCubit::initTrafficInfo()
{
    QPointer<SubscriptionInfoCubit> self(this);
    const auto subscriptions = subscriptionRepository_;
    try {
        // Both counters are fetched before anything is emitted, so a failure of either one leaves
        // the state as it was and starts no timer.
        TrafficInfoModel ordinary = co_await subscriptions->getTrafficInfo(false);
        TrafficInfoModel whiteList = co_await subscriptions->getTrafficInfo(true);
        if (!self || isClosed())
            co_return;
        emit(state().copyWith({.trafficInfo = ordinary, .whiteListTrafficInfo = whiteList}));
        if (!trafficTimer_)
            trafficTimer_ = clock_.every(timings().trafficRefresh, this, [this] { onTrafficTick(); });
    } catch (...) {
        if (self)
            log_.error(kTag + QStringLiteral("initTrafficInfo error: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> SubscriptionInfoCubit::updateTrafficInfo()
{
    QPointer<SubscriptionInfoCubit> self(this);
    const auto subscriptions = subscriptionRepository_;
    try {
        // Outside the free plan this stays absent, and copyWith then keeps the ordinary counter
        // from the last fetch instead of clearing it.
        std::optional<TrafficInfoModel> ordinary;
        if (state().isFreePlan)
            ordinary = co_await subscriptions->getTrafficInfo(false);
        TrafficInfoModel whiteList = co_await subscriptions->getTrafficInfo(true);
        if (!self || isClosed())
            co_return;
        emit(state().copyWith({.trafficInfo = ordinary, .whiteListTrafficInfo = whiteList}));
    } catch (...) {
        if (self)
            log_.error(kTag + QStringLiteral("updateTrafficInfo error: ") + errorText(std::current_exception()));
    }
}

// ---- popups, terms, purchase ----------------------------------------------------------------

void SubscriptionInfoCubit::setShouldShowNoSubscriptionPopup(bool value)
{
    emit(state().copyWith({.shouldShowNoSubscriptionPopup = value}));
}

QCoro::Task<> SubscriptionInfoCubit::saveIsEndSubscriptionPopupShown(bool value)
{
    co_await popupRepository_->saveIsEndSubscriptionPopupShown(value);
}

QCoro::Task<bool> SubscriptionInfoCubit::getIsEndSubscriptionPopupShown()
{
    co_return co_await popupRepository_->getIsEndSubscriptionPopupShown();
}

QCoro::Task<bool> SubscriptionInfoCubit::checkIsSubscriptionExpiring()
{
    if (state().plan && state().plan->type == PlanCallbackType::demo)
        co_return false;
    QPointer<SubscriptionInfoCubit> self(this);
    // The days and the date are read before the wait, so both come from the same state even if a
    // load finishes meanwhile, and the holder is not needed afterwards.
    const qint64 days = state().daysRemaining;
    const QString today = serverDay(state().serverTime);
    try {
        const std::optional<QString> lastShown = co_await popupRepository_->getExpiringSubscriptionShownDate();
        // With 3 days left and no stored date the result is true; with today's date stored, or
        // with 4 or 0 days left, it is false. Nothing is stored here, so the caller has to use
        // saveExpiringSubscriptionLastShownDay() to stop a repeat on the same day.
        co_return days >= 1 && days <= 3 && lastShown != today;
    } catch (...) {
        if (self)
            log_.error(kTag + QStringLiteral("checkIsSubscriptionExpiring error: ") + errorText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<> SubscriptionInfoCubit::saveExpiringSubscriptionLastShownDay()
{
    co_await popupRepository_->saveExpiringSubscriptionShownDate(serverDay(state().serverTime));
}

QCoro::Task<std::optional<QString>> SubscriptionInfoCubit::getExpiringSubscriptionLastShownDay()
{
    co_return co_await popupRepository_->getExpiringSubscriptionShownDate();
}

QCoro::Task<bool> SubscriptionInfoCubit::acceptTos()
{
    QPointer<SubscriptionInfoCubit> self(this);
    const auto subscriptions = subscriptionRepository_;
    try {
        co_await subscriptions->acceptTos();
        // The result reports what the backend accepted, so it is true even when the holder is gone
        // and the state can no longer be updated.
        if (self && !isClosed())
            emit(state().copyWith({.acceptedTos = true}));
        co_return true;
    } catch (...) {
        if (self)
            log_.error(kTag + QStringLiteral("acceptTos error: ") + errorText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> SubscriptionInfoCubit::cancelSubscription()
{
    QPointer<SubscriptionInfoCubit> self(this);
    const auto payments = paymentRepository_;
    try {
        // The state is left alone here; the effect of a cancellation becomes visible only with a
        // later load.
        co_await payments->cancelSubscription();
        co_return true;
    } catch (...) {
        if (self)
            log_.error(kTag + QStringLiteral("cancelSubscription error: ") + errorText(std::current_exception()));
    }
    co_return false;
}

// Can only switch the discount off; the next applied answer sets the field again from its own
// value.
void SubscriptionInfoCubit::setHaveDiscount() { emit(state().copyWith({.haveDiscount = false})); }

// ---- quests ---------------------------------------------------------------------------------

void SubscriptionInfoCubit::updateQuests(const QuestsInfoModel::Changes& changes)
{
    // Without quests there is nothing to change, and no reload is started either.
    if (!state().questsInfo)
        return;
    emit(state().copyWith({.questsInfo = state().questsInfo->copyWith(changes)}));
    // Both flags keep their default false, so the reload refreshes the other fields without
    // replacing the quests just changed.
    spawn([this] { return initializeActualSubscriptionInfo(); }, kTag + QStringLiteral("initializeActualSubscriptionInfo"));
}

void SubscriptionInfoCubit::setIsRollAvailable(bool value)
{
    // Emits directly instead of going through updateQuests(), so this change starts no reload.
    if (state().questsInfo)
        emit(state().copyWith({.questsInfo = state().questsInfo->copyWith({.isRollAvailable = value})}));
}

void SubscriptionInfoCubit::incrementDaysSeries()
{
    // The cap is applied before adding, which avoids signed overflow: 4 becomes 5, and the largest
    // qint64 stays as it is.
    if (state().questsInfo)
        updateQuests({.rollSeriesDays = std::min(state().questsInfo->rollSeriesDays, std::numeric_limits<qint64>::max() - 1) + 1});
}

void SubscriptionInfoCubit::resetDaysSeries() { updateQuests({.rollSeriesDays = 0}); }

void SubscriptionInfoCubit::markQuestChallengeIsCompleted(QuestChallenge challenge)
{
    QuestsInfoModel::Changes changes;
    // There is no default branch, so a challenge without a case of its own would change no flag
    // yet still start the reload in updateQuests().
    switch (challenge) {
    case QuestChallenge::feedback: changes.isFeedbackAvailable = false; break;
    case QuestChallenge::share: changes.isShareAvailable = false; break;
    case QuestChallenge::likes: changes.isLikeAvailable = false; break;
    case QuestChallenge::rateGoogleMaps: changes.isRateGoogleMaps = false; break;
    case QuestChallenge::rateYandexMaps: changes.isRateYandexMaps = false; break;
    case QuestChallenge::subscribeTg: changes.isSubscribedTg = false; break;
    }
    updateQuests(changes);
}

// ---- developer tools ------------------------------------------------------------------------

void SubscriptionInfoCubit::toggleIsImitatingLastDay()
{
    emit(state().copyWith({.isImitatingLastDay = !state().isImitatingLastDay}));
}

void SubscriptionInfoCubit::saveTestServerTime(std::optional<qint64> seconds)
{
    // A given time takes effect at once, and the new mark makes currentServerTime() count on from
    // it. Without a value only the stored setting is changed, and the state keeps its serverTime
    // until the next load.
    if (seconds) {
        serverTimeAtMs_ = clock_.monotonicMs();
        emit(state().copyWith({.serverTime = boundedSeconds(*seconds)}));
    }
    runDetached(subscriptionRepository_->saveTestServerTime(seconds), kTag + QStringLiteral("saveTestServerTime"));
}
