#pragma once
// The way to the subscription page: selects a plan (or the initial one) on the purchase holder
// and pushes "/subscription". The router installs the route at start; going there before it is
// installed throws. The hook is the composition root's and the screens'; what they build below
// them is handed a GoToSubscription.

#include "data/models/subscription_plan_model.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The way to the subscription page as a popup, pane or row is handed it: the plan to select
// (none: the purchase holder's initial one); completes once the page is pushed.
using GoToSubscription = std::function<QCoro::Task<>(std::optional<SubscriptionPlanModel>)>;

class SubscriptionNavigation {
public:
    SubscriptionNavigation() = delete;

    [[nodiscard]] static QCoro::Task<> goToSubscription(std::optional<SubscriptionPlanModel> planToSelect = std::nullopt);
    // The hook as a road to hand in.
    static GoToSubscription road() { return [](std::optional<SubscriptionPlanModel> plan) { return goToSubscription(std::move(plan)); }; }
    using Route = GoToSubscription;
    static void setRoute(Route route);
};
