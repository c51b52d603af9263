/*
 * Picks the promo popup due at a start from stored dates and the server time, and records the pick
 * before returning it. Each pick begins with serverTime(), without which nothing is decided, then
 * turns the dates into day counts, and alternate() weighs two of them for users on the free plan
 * or paying without an account. Registered paying users skip alternate() and depend on the
 * recommend date alone.
 */
#include "presentation/bloc/popup/popup_cubit.h"

#include "data/repositories/popup_repository.h"
#include "data/repositories/subscription_repository.h"

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

std::optional<qint64> daysSince(std::optional<qint64> stored, qint64 now)
{
    if (!stored)
        return std::nullopt;
    // Whole days, the rest cut off: 47 hours give 1, so a gap of 1 is passed only from 48 hours
    // on.
    return (now - *stored) / kSecondsPerDay;
}

enum class Pick { none, other, recommend };

// The free-plan and the paying-without-account rules: `other` is the popup of the plan
// (counting or sign-in), each shown again once both are more than `gap` days old.
Pick alternate(std::optional<qint64> other, std::optional<qint64> recommend, qint64 gap)
{
    if (!other)
        return Pick::other;
    if (!recommend)
        return *other > gap ? Pick::recommend : Pick::none;
    // With a gap of 1, counts of 3 and 5 pick recommend, 5 and 3 pick other, and a tie of 4 and 4
    // picks other.
    if (*other > gap && *recommend > gap)
        return *other < *recommend ? Pick::recommend : Pick::other;
    return Pick::none;
}

} // namespace

PopupCubit::PopupCubit(std::shared_ptr<PopupRepository> popups, std::shared_ptr<SubscriptionRepository> subscriptions)
    : Cubit(PopupState{}), popups_(std::move(popups)), subscriptions_(std::move(subscriptions))
{
}

QCoro::Task<std::optional<qint64>> PopupCubit::serverTime()
{
    // Only a positive time is kept, so after a call that got none the next one asks again.
    if (!serverTime_) {
        const std::optional<SubscriptionInfoModel> last = co_await subscriptions_->getCachedSubscriptionInfo();
        const qint64 time = co_await subscriptions_->getServerTime(last ? last->serverTime : 0);
        if (time > 0)
            serverTime_ = time;
    }
    co_return serverTime_;
}

QCoro::Task<std::optional<PromoPopupType>> PopupCubit::getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser)
{
    const std::optional<qint64> now = co_await serverTime();
    if (!now)
        co_return std::nullopt;
    const std::optional<qint64> recommend = daysSince(co_await popups_->getRecommendPopupShownDate(), *now);

    // The free plan takes precedence: a registered user on it follows the free-plan rules below.
    if (!isFreePlan && isRegisteredUser) {
        if (recommend && *recommend < kRegisteredRecommendDays)
            co_return std::nullopt;
        popups_->saveRecommendPopupShownDate(*now);
        co_return PromoPopupType::recommend;
    }

    std::optional<qint64> stored;
    if (isFreePlan)
        stored = co_await popups_->getCountingGigabytesPopupShownDate();
    else
        stored = co_await popups_->getAuthPopupShownDate();
    const Pick pick = alternate(daysSince(stored, *now), recommend, isFreePlan ? kFreePlanGapDays : kAuthGapDays);
    switch (pick) {
    case Pick::none:
        co_return std::nullopt;
    case Pick::recommend:
        popups_->saveRecommendPopupShownDate(*now);
        co_return PromoPopupType::recommend;
    case Pick::other:
        if (isFreePlan) {
            popups_->saveCountingGigabytesPopupShownDate(*now);
            co_return PromoPopupType::countingGigabytes;
        }
        popups_->saveAuthPopupShownDate(*now);
        co_return PromoPopupType::auth;
    }
    co_return std::nullopt;
}
