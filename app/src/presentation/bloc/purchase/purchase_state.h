#pragma once
// What the buying side shows: the plans by period, the account's plan, the selection, the
// white-list traffic packets, the product being bought and the payment link under way.
//
// Equality compares every field (plans by their values, packets by their ids).
//
// copyWith: paymentUrl and paymentId are always taken from the changes, so every emit that does
// not set a new link empties them; that is what makes the link a one-shot for the root screen.
// Every other field keeps its value when its change is absent (or, for plans and packages,
// empty), so it cannot be emptied through copyWith. The payment the holder polls is kept by the
// holder itself, apart from these fields, so clearing them never ends a poll.

#include "data/models/purchasable_product.h"

#include <QList>
#include <algorithm>
#include <QString>

#include <optional>
#include <vector>

struct PlanPeriodGroup {
    qint64 period = 0; // days
    QList<SubscriptionPlanModel> plans; // highest price first; equal prices keep the backend's order
};

namespace purchase_values {
inline bool same(const std::optional<SubscriptionPlanModel>& a, const std::optional<SubscriptionPlanModel>& b)
{
    return a.has_value() == b.has_value() && (!a || a->toJson() == b->toJson());
}
inline bool same(const QList<SubscriptionPlanModel>& a, const QList<SubscriptionPlanModel>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.toJson() == y.toJson(); });
}
inline bool same(const std::vector<PlanPeriodGroup>& a, const std::vector<PlanPeriodGroup>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.period == y.period && same(x.plans, y.plans); });
}
inline bool same(const std::optional<PurchasableProduct>& a, const std::optional<PurchasableProduct>& b)
{
    return a.has_value() == b.has_value() && (!a || sameProduct(*a, *b));
}
} // namespace purchase_values

struct PurchaseState {
    static constexpr bool kValueEquality = true;

    std::vector<PlanPeriodGroup> plans;          // periods in the order of their first appearance
    std::optional<SubscriptionPlanModel> currentPlan;
    std::optional<qint64> selectedPeriodFilter;
    std::optional<SubscriptionPlanModel> selectedPlan;
    QList<WhitelistPackageModel> packages;
    std::optional<WhitelistPackageModel> selectedPackage;
    std::optional<PurchasableProduct> purchasedProduct;
    std::optional<QString> paymentUrl;
    std::optional<QString> paymentId;
    bool isPurchaseSuccess = false;
    std::optional<QString> errorMessage;

    // The plans of a period; nullptr when there is none.
    const QList<SubscriptionPlanModel>* plansOf(qint64 period) const
    {
        for (const PlanPeriodGroup& group : plans)
            if (group.period == period)
                return &group.plans;
        return nullptr;
    }
    // The first legend plan of the 365-day list.
    std::optional<SubscriptionPlanModel> maxTariffPlan() const
    {
        if (const auto* year = plansOf(365))
            for (const SubscriptionPlanModel& plan : *year)
                if (plan.type == PlanCallbackType::legend)
                    return plan;
        return std::nullopt;
    }

    bool operator==(const PurchaseState& o) const
    {
        using purchase_values::same;
        return same(plans, o.plans) && same(currentPlan, o.currentPlan) && selectedPeriodFilter == o.selectedPeriodFilter &&
               same(selectedPlan, o.selectedPlan) && packages == o.packages && selectedPackage == o.selectedPackage &&
               same(purchasedProduct, o.purchasedProduct) && paymentUrl == o.paymentUrl && paymentId == o.paymentId &&
               isPurchaseSuccess == o.isPurchaseSuccess && errorMessage == o.errorMessage;
    }

    struct Changes {
        std::vector<PlanPeriodGroup> plans;
        std::optional<SubscriptionPlanModel> currentPlan;
        std::optional<qint64> selectedPeriodFilter;
        std::optional<SubscriptionPlanModel> selectedPlan;
        QList<WhitelistPackageModel> packages;
        std::optional<WhitelistPackageModel> selectedPackage;
        std::optional<PurchasableProduct> purchasedProduct;
        std::optional<QString> paymentUrl; // taken as given, also when absent
        std::optional<QString> paymentId;  // taken as given, also when absent
        std::optional<bool> isPurchaseSuccess;
        std::optional<QString> errorMessage;
    };
    PurchaseState copyWith(Changes c) const
    {
        PurchaseState n = *this;
        const auto take = [](auto& field, auto& given) {
            if (given)
                field = std::move(*given);
        };
        if (!c.plans.empty())
            n.plans = std::move(c.plans);
        take(n.currentPlan, c.currentPlan);
        take(n.selectedPeriodFilter, c.selectedPeriodFilter);
        take(n.selectedPlan, c.selectedPlan);
        if (!c.packages.isEmpty())
            n.packages = std::move(c.packages);
        take(n.selectedPackage, c.selectedPackage);
        take(n.purchasedProduct, c.purchasedProduct);
        n.paymentUrl = std::move(c.paymentUrl);
        n.paymentId = std::move(c.paymentId);
        take(n.isPurchaseSuccess, c.isPurchaseSuccess);
        take(n.errorMessage, c.errorMessage);
        return n;
    }
};
