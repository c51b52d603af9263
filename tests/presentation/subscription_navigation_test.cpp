/*
 * Checks that going to the subscription page throws while no route is set, and that a set route
 * receives the optional plan, with no plan arriving as an empty optional.
 */
#include "presentation/navigation/subscription_navigation.h"

#include "foundation/core/app_error.h"

#include "async_test.h"

#include <gtest/gtest.h>

TEST(SubscriptionNavigation, HandsThePlanToTheInstalledRoute)
{
    EXPECT_THROW(runTask(SubscriptionNavigation::goToSubscription()), Exception) << "no route installed";
    std::vector<std::optional<QString>> routed;
    SubscriptionNavigation::setRoute([&](std::optional<SubscriptionPlanModel> plan) -> QCoro::Task<> {
        routed.push_back(plan ? std::optional<QString>(plan->callback) : std::nullopt);
        co_return;
    });
    SubscriptionPlanModel plan;
    plan.callback = QStringLiteral("premium365days");
    runTask(SubscriptionNavigation::goToSubscription(plan));
    runTask(SubscriptionNavigation::goToSubscription());
    // The route is set through a static call and captures `routed` by reference, so it is cleared
    // before that vector goes.
    SubscriptionNavigation::setRoute(nullptr);
    EXPECT_EQ(routed, (std::vector<std::optional<QString>>{QStringLiteral("premium365days"), std::nullopt}));
}
