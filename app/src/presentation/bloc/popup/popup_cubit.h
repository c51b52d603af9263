#pragma once
// Which promo popup, if any, is due at this start. The window keeps one instance.
//
// getPromoPopupTypeToShow(isFreePlan, isRegisteredUser), in whole days of server time since the
// dates stored when each popup was last picked (none when never stored):
//   free plan, C = days since counting, R = days since recommend:
//     C none -> countingGigabytes; R none -> recommend when C > 1; both > 1 -> the older of the
//     two (recommend when C < R, else countingGigabytes); otherwise none;
//   paying without an account, A = days since auth: the same with auth for counting and > 6;
//   registered: recommend when R is none or at least 21.
// A pick stores the server time under its key at once (not waited for), before the popup shows,
// so a start that ends before the popup counts it as shown. The server time is read once, at
// the first call: the last subscription answer's, or the developer's override; without either
// nothing is picked. Failures of the stored reads go to the caller.

#include "foundation/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PopupRepository;
class SubscriptionRepository;

// In this order: the home screen maps the values by it.
enum class PromoPopupType { auth, countingGigabytes, recommend };

struct PopupState {
    static constexpr bool kValueEquality = true;
    bool operator==(const PopupState&) const = default;
};

class PopupCubit : public Cubit<PopupState> {
    Q_OBJECT
public:
    static constexpr qint64 kFreePlanGapDays = 1;
    static constexpr qint64 kAuthGapDays = 6;
    static constexpr qint64 kRegisteredRecommendDays = 21;

    PopupCubit(std::shared_ptr<PopupRepository> popups, std::shared_ptr<SubscriptionRepository> subscriptions);

    [[nodiscard]] QCoro::Task<std::optional<PromoPopupType>> getPromoPopupTypeToShow(bool isFreePlan, bool isRegisteredUser);

private:
    [[nodiscard]] QCoro::Task<std::optional<qint64>> serverTime();

    std::shared_ptr<PopupRepository> popups_;
    std::shared_ptr<SubscriptionRepository> subscriptions_;
    std::optional<qint64> serverTime_;
};
