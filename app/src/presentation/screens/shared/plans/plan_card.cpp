/*
 * Derives everything a plan's product card shows from the plan, the account's subscription and the
 * purchase selection, and keeps a live card in step with them. planCardParams() computes the
 * parameters without making a widget; it only hands on a factory for the name view, which the base
 * card calls at each rebuild. PlanCard keeps the plan and its options, and a change in either
 * holder leads to render(), which recomputes all parameters and passes them to setParams().
 */
#include "presentation/screens/shared/plans/plan_card.h"

#include "core/config/texts/app_localizations.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/shared/plans/plan_name.h"

namespace {
// Only exact day counts match: 30 gives the month word, while 31 or 90 gives an empty string,
// which the caller turns into a unit without a slash.
QString periodWord(int period)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (period) {
    case 365: return t.period_year();
    case 30: return t.period_month();
    case 7: return t.period_week();
    default: return {};
    }
}
} // namespace

ProductCard::Params planCardParams(const SubscriptionPlanModel& plan, const SubscriptionInfoState& subscription,
                                   const PurchaseState& purchase, const PlanCardOptions& options, PurchaseCubit* holder)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Plans are matched by callback. With no plan on the account this is false, so the card stays
    // selectable and offers to buy rather than extend.
    const bool current = subscription.plan && subscription.plan->callback == plan.callback;
    const bool selected = purchase.selectedPlan && purchase.selectedPlan->callback == plan.callback;
    // Only the current plan in a list is muted. A standalone card keeps full emphasis even for the
    // current plan, though isSelectable below is still false for it.
    const bool emphasized = !current || options.isStandalone;
    const bool wide = plan.callback.contains(QLatin1String("legend")) || plan.callback.contains(QLatin1String("premium"));
    const QString servers = QString::number(wide ? 100 : 80);

    // Each entry carries a long title and a short value; the base card shows the title when it is
    // selected in a list, otherwise the value.
    QList<ProductConditionModel> conditions{
        {t.up_to_n_devices().arg(plan.supportedDevices), QString::number(plan.supportedDevices), QStringLiteral("assets/icons/devices.svg")},
        {t.n_plus_servers().arg(servers), servers + QLatin1Char('+'), QStringLiteral("assets/icons/globe.svg")},
    };
    // The value is empty, so the short form of this condition is its icon without text.
    if (plan.callback.contains(QLatin1String("legend")))
        conditions << ProductConditionModel{t.white_list_server(), QString(), QStringLiteral("assets/icons/shield.svg")};

    // The order decides: a standalone card of the current 30-day plan says it is current, and only
    // another plan's card shows "30".
    std::optional<QString> label;
    if (current)
        label = t.current_plan();
    else if (options.isStandalone)
        label = QString::number(plan.period);
    else if (plan.isPopular())
        label = t.popular();

    // "RUB" alone for a period without a word of its own.
    const QString word = periodWord(plan.period);
    const QString unit = word.isEmpty() ? t.rub() : t.rub() + QLatin1Char('/') + word;
    // Copied out because the name factory below runs again at later rebuilds, when the plan
    // reference may no longer be valid.
    const PlanCallbackType type = plan.type;
    return ProductCard::Params{
        .product = plan,
        .nameView =
            [type, emphasized] {
                return new PlanName({.type = type,
                                     .isHighlighted = emphasized,
                                     .textColorSource = [emphasized] { return ProductCard::contentColor(emphasized); },
                                     .withIcon = true});
            },
        .conditions = conditions,
        .topLabel = label,
        .price = plan.discountAmount >= 1 ? plan.discountedPrice : plan.price,
        .priceUnit = unit,
        .discountAmount = plan.discountAmount,
        .isSelected = selected,
        .onTap = [holder, plan] { holder->selectPlan(plan); },
        .isEmphasized = emphasized,
        .isSelectable = !current,
        .isStandalone = options.isStandalone,
        .isBuyButtonForced = options.isBuyButtonForced,
        .buttonText = current ? t.extend() : t.buy(),
        .onBuyPressed = options.onBuyPressed,
    };
}

// The base class is initialised first, so it copies the plan before plan_ takes it by move. It
// starts with the product alone; the render() at the end fills in the rest.
PlanCard::PlanCard(SubscriptionPlanModel plan, PlanCardOptions options, PurchaseCubit& purchase, SubscriptionInfoCubit& subscription,
                   QWidget* parent)
    : ProductCard({.product = plan}, parent), plan_(std::move(plan)), options_(std::move(options)), purchase_(&purchase),
      subscription_(&subscription)
{
    setObjectName(QStringLiteral("plan_card"));
    listen(purchase_, this, [this](const PurchaseState&) { render(); });
    listen(subscription_, this, [this](const SubscriptionInfoState&) { render(); });
    render();
}

// Reads both holders afresh instead of using the state a listener received, so a change in one is
// always combined with the latest of the other.
void PlanCard::render()
{
    setParams(planCardParams(plan_, subscription_->state(), purchase_->state(), options_, purchase_));
}
