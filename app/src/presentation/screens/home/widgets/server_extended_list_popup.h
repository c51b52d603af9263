#pragma once
// The needs-a-higher-plan popup for a server of a higher plan: the illustration with the
// server's flag, the title, the plans that include the server (legend only for a legend server,
// else premium "or" legend), the close icon, five advantages and "Select tariff", which closes
// the popup and opens the subscription page with the matching yearly plan preselected (none when
// the plans hold no such entry).

#include "data/models/plan_callback_type.h"
#include "data/models/subscription_plan_model.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "presentation/navigation/subscription_navigation.h"

#include <QWidget>

#include <functional>

class LogHub;

struct ExtendedListAdvantage {
    QString icon;
    QString text;
};
// The five rows; the devices row differs for legend.
QList<ExtendedListAdvantage> extendedListAdvantages(PlanCallbackType type);
// The plan names shown under the title.
QList<PlanCallbackType> extendedListPlans(PlanCallbackType type);

class ServerExtendedListPopup : public QWidget {
public:
    using Plans = std::vector<PlanPeriodGroup>;

    // plans: the plans by period, read at the press; goToSubscription: where the press goes (both
    // required: the popup throws Exception without them).
    // log: where a flag that cannot be drawn is logged (may be null).
    ServerExtendedListPopup(PlanCallbackType type, QString flagIcon, LogHub* log, std::function<Plans()> plans,
                            GoToSubscription goToSubscription, QWidget* parent = nullptr);

    // Close, then go to the subscription page with the preselected plan.
    void selectTariff();

private:
    PlanCallbackType type_;
    std::function<Plans()> plans_;
    GoToSubscription goToSubscription_;
};
