#pragma once
// The way to the subscription page from anywhere: selects a plan (or the initial one) on the
// purchase holder and pushes "/subscription". The router installs the route at start; going
// there before it is installed throws.

#include "data/models/subscription_plan_model.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SubscriptionNavigation {
public:
    SubscriptionNavigation() = delete;

    [[nodiscard]] static QCoro::Task<> goToSubscription(std::optional<SubscriptionPlanModel> planToSelect = std::nullopt);
    using Route = std::function<QCoro::Task<>(std::optional<SubscriptionPlanModel>)>;
    static void setRoute(Route route);
};
