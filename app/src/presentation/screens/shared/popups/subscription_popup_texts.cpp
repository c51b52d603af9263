/*
 * Chooses and fills in the messages that the subscription and traffic popups show, so that the
 * popups themselves just lay out finished strings. The message set is passed in and nothing is
 * stored between calls. The smaller functions feed the larger ones: the kind of plan goes into the
 * ended text, the local date into the renewal text. The date also depends on the time zone of the
 * machine.
 */
#include "presentation/screens/shared/popups/subscription_popup_texts.h"

#include "core/config/texts/app_localizations.h"
#include "core/utils/conversion/plural_words.h"

#include <QDateTime>

// The two parts are independent, so either can appear alone. Without a record, or with neither a
// limit nor a reset date, the result is an empty string.
QString reachTrafficLimitText(const std::optional<TrafficInfoModel>& traffic, const AppLocalizations& texts)
{
    if (!traffic)
        return {};
    QString text;
    if (!traffic->trafficLimit.isEmpty())
        text += texts.used_all_traffic_for_period(traffic->trafficLimit, traffic->strategy);
    if (traffic->resetTime)
        text += texts.limit_will_be_updated_on() + *traffic->resetTime;
    return text;
}

QString endedSubscriptionKind(PlanCallbackType type, const AppLocalizations& texts)
{
    switch (type) {
    case PlanCallbackType::demo:
        return texts.kind_trial();
    case PlanCallbackType::simple:
        return texts.kind_simple();
    case PlanCallbackType::premium:
        return texts.kind_premium();
    case PlanCallbackType::legend:
        return texts.kind_legend();
    }
    // Reached just for a value outside the listed ones. Leaving out a default label lets the
    // compiler warn when a new plan type is not handled.
    return texts.kind_simple();
}

QString endedSubscriptionText(PlanCallbackType type, const AppLocalizations& texts)
{
    return texts.unlimited_kind_ended().arg(endedSubscriptionKind(type, texts));
}

QString freeVersionText(const std::optional<TrafficInfoModel>& traffic, const AppLocalizations& texts)
{
    bool isNumber = false;
    // A missing record or a text that is no number leaves isNumber false. So "50" gives the line
    // with the limit, while "0", an empty text and "abc" give the general one.
    const double limit = traffic ? traffic->trafficLimit.toDouble(&isNumber) : 0;
    if (isNumber && limit > 0)
        return texts.limited_traffic_version_with_gb_available(traffic->trafficLimit, traffic->strategy);
    return texts.free_version_with_limit();
}

QString expiringTitle(qint64 daysRemaining, const AppLocalizations& texts)
{
    if (daysRemaining == 2)
        return texts.only_one_day_left();
    if (daysRemaining == 1)
        return texts.last_day_of_subscription();
    // Zero and negative values also end up here, not just values from 3 up.
    return texts.subscription_ends_in().arg(QString::number(daysRemaining), dayWord(daysRemaining, texts));
}

// Branches on the same values as expiringTitle; change both together, or title and text will
// disagree.
QString expiringText(qint64 daysRemaining, const AppLocalizations& texts)
{
    if (daysRemaining == 2)
        return texts.renew_now_fast_safe();
    if (daysRemaining == 1)
        return texts.last_day_renew_now();
    return texts.better_renew_early();
}

QString localExpiryDate(qint64 expirationDateSec, const AppLocalizations& texts)
{
    const QString format = texts.isRussian() ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy.MM.dd");
    // The seconds are converted to local time, so the day can differ between zones: 0 is
    // 1970.01.01 in UTC but 1969.12.31 west of it.
    return QDateTime::fromSecsSinceEpoch(expirationDateSec).toString(format);
}

QString recurringText(qint64 daysRemaining, qint64 expirationDateSec, const AppLocalizations& texts)
{
    // One arg call with three strings replaces the placeholders in a single pass, so inserted text
    // is not searched for placeholders again.
    return texts.subscription_will_renew().arg(QString::number(daysRemaining), dayWord(daysRemaining, texts),
                                               localExpiryDate(expirationDateSec, texts));
}

QString planNameText(PlanCallbackType type, bool freeFlag, bool isFreePlan, const AppLocalizations& texts)
{
    // Both flags are needed; with just one of them the name follows the plan type.
    if (freeFlag && isFreePlan)
        return texts.plan_free();
    switch (type) {
    case PlanCallbackType::legend:
        return texts.plan_legend();
    case PlanCallbackType::premium:
        return texts.plan_premium();
    case PlanCallbackType::simple:
        return texts.plan_base();
    case PlanCallbackType::demo:
        return texts.plan_trial();
    }
    return {};
}

// Returns a copy, which stays valid when the list changes. If a 365-day group lacks the type, the
// search goes on to later groups; no match gives nullopt.
std::optional<SubscriptionPlanModel> yearlyPlanOfType(const std::vector<PlanPeriodGroup>& plans, PlanCallbackType type)
{
    for (const PlanPeriodGroup& group : plans)
        if (group.period == 365)
            for (const SubscriptionPlanModel& plan : group.plans)
                if (plan.type == type)
                    return plan;
    return std::nullopt;
}
