#pragma once
// PlanCard: one subscription plan as a product card, from the plan, the account's subscription
// and the purchase holder's selection (planCardParams()).
//
//   current    the account's plan has this plan's callback: "Current plan", "extend", muted and
//              not selectable (unless standalone)
//   selected   the holder's selected plan has this callback
//   name       the plan's name with its icon, highlighted unless it is the current plan in a list
//   conditions "Up to N devices"; "S+ servers" (100 for legend and premium callbacks, else 80);
//              for legend callbacks also "White list server"
//   label      "Current plan"; else, standalone, the period in days; else "Popular" for the
//              yearly premium plan
//   price      the discounted price when the discount is 1 or more, "RUB/<year|month|week>"
//   a tap selects the plan; the buy button runs the given action.
// The card follows both holders.

#include "presentation/screens/shared/plans/product_card.h"

class PurchaseCubit;
class SubscriptionInfoCubit;
struct PurchaseState;
struct SubscriptionInfoState;

struct PlanCardOptions {
    bool isStandalone = false;
    bool isBuyButtonForced = false;
    // What the buy button does (the buy flow, purchase_flow.h, or the creator's own action);
    // needed when the card shows the button.
    std::function<void()> onBuyPressed;
};

ProductCard::Params planCardParams(const SubscriptionPlanModel& plan, const SubscriptionInfoState& subscription,
                                   const PurchaseState& purchase, const PlanCardOptions& options, PurchaseCubit* holder);

class PlanCard : public ProductCard {
public:
    PlanCard(SubscriptionPlanModel plan, PlanCardOptions options, PurchaseCubit& purchase, SubscriptionInfoCubit& subscription,
             QWidget* parent = nullptr);

private:
    void render();

    SubscriptionPlanModel plan_;
    PlanCardOptions options_;
    PurchaseCubit* purchase_;
    SubscriptionInfoCubit* subscription_;
};
