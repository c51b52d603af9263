#pragma once
// The product being bought: a subscription plan or a white-list traffic packet. Its callback
// names it to the payment backend; a callback that begins with "wl-" is a traffic packet.

#include "data/models/subscription_plan_model.h"
#include "data/models/whitelist_package_model.h"

#include <variant>

using PurchasableProduct = std::variant<SubscriptionPlanModel, WhitelistPackageModel>;

inline QString productCallback(const PurchasableProduct& product)
{
    return std::visit([](const auto& p) { return p.callback; }, product);
}

inline bool isWhiteListPacketCallback(const QString& callback) { return callback.startsWith(QStringLiteral("wl-")); }

// Plans by their values (they have no equality of their own), packets by their ids.
inline bool sameProduct(const PurchasableProduct& a, const PurchasableProduct& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* plan = std::get_if<SubscriptionPlanModel>(&a))
        return plan->toJson() == std::get<SubscriptionPlanModel>(b).toJson();
    return std::get<WhitelistPackageModel>(a) == std::get<WhitelistPackageModel>(b);
}
