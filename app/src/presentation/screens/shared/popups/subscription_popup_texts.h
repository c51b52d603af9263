#pragma once
// The composed texts of the subscription and traffic popups, as pure functions of the
// subscription record and the message set.

#include "data/models/plan_callback_type.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "presentation/bloc/purchase/purchase_state.h"

#include <QString>

#include <optional>

class AppLocalizations;

// Traffic-limit popup: the used-up line when the counters carry a limit ("0": all available
// traffic; an unknown strategy: "period"), then the reset line when they carry a reset date.
QString reachTrafficLimitText(const std::optional<TrafficInfoModel>& traffic, const AppLocalizations& texts);

// Subscription-ended popup.
QString endedSubscriptionKind(PlanCallbackType type, const AppLocalizations& texts);
QString endedSubscriptionText(PlanCallbackType type, const AppLocalizations& texts);
// The free-version line: with the limit when the counters' limit is a number above 0.
QString freeVersionText(const std::optional<TrafficInfoModel>& traffic, const AppLocalizations& texts);

// Expiring popup, by the days left d: d = 2 "only one day left", d = 1 the last-day wording,
// any other d "ends in d days" with the plural word.
QString expiringTitle(qint64 daysRemaining, const AppLocalizations& texts);
QString expiringText(qint64 daysRemaining, const AppLocalizations& texts);

// Renewal popup: the days left and the expiry as a local date ("yyyy.MM.dd" English,
// "dd.MM.yyyy" Russian).
QString recurringText(qint64 daysRemaining, qint64 expirationDateSec, const AppLocalizations& texts);
QString localExpiryDate(qint64 expirationDateSec, const AppLocalizations& texts);

// The name of a plan type ("Legend", "Premium", "Base", "Trial"), or "Free" with the free flag
// while the account is on the free plan. Not upper-cased.
QString planNameText(PlanCallbackType type, bool freeFlag, bool isFreePlan, const AppLocalizations& texts);

// Needs-a-higher-plan popup: the first plan of the 365-day list whose type is `type`.
std::optional<SubscriptionPlanModel> yearlyPlanOfType(const std::vector<PlanPeriodGroup>& plans, PlanCallbackType type);
