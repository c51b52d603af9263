/*
 * Forwards requests for the subscription page to a single route shared by the whole program;
 * setRoute() must come first, and calling it again replaces the route.
 */
#include "presentation/navigation/subscription_navigation.h"

#include "foundation/core/app_error.h"

namespace {
SubscriptionNavigation::Route installedRoute;
} // namespace

void SubscriptionNavigation::setRoute(Route route) { installedRoute = std::move(route); }

QCoro::Task<> SubscriptionNavigation::goToSubscription(std::optional<SubscriptionPlanModel> planToSelect)
{
    if (!installedRoute)
        throw Exception(QStringLiteral("the subscription route is not installed"));
    co_await installedRoute(std::move(planToSelect));
}
