#pragma once
// Ways to the subscription page for the popups, panes and rows under test.

#include "presentation/navigation/subscription_navigation.h"

#include <QString>

#include <optional>
#include <vector>

// Goes nowhere: for a view whose subscription action the test does not press.
inline QCoro::Task<> noSubscriptionPage(std::optional<SubscriptionPlanModel>) { co_return; }

// Records the callback of each plan it is asked to select (none: nullopt); `into` outlives it.
inline GoToSubscription recordingSubscriptionRoad(std::vector<std::optional<QString>>& into)
{
    return [&into](std::optional<SubscriptionPlanModel> plan) -> QCoro::Task<> {
        into.push_back(plan ? std::optional(plan->callback) : std::nullopt);
        co_return;
    };
}
