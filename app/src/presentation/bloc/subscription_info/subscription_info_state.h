#pragma once
// The account's subscription as every screen and the connection holder read it.
//
// Equality compares every field (the plan, the counters and the quests by their values).
// copyWith keeps each field that is not given, so no field can be cleared back to absent: a
// later successful load leaves the last failure's errorMessage in place, and an answer without a
// plan leaves the previous plan.

#include "data/models/quests_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"

#include <QString>

#include <chrono>
#include <optional>

enum class SubscriptionInfoStatus {
    initial, // nothing loaded yet
    loading, // a load runs
    loaded,  // the last load succeeded
    error,   // the last load failed; the fields of earlier loads stay
};

namespace subscription_values {
inline bool same(const std::optional<SubscriptionPlanModel>& a, const std::optional<SubscriptionPlanModel>& b)
{
    return a.has_value() == b.has_value() && (!a || a->toJson() == b->toJson());
}
inline bool same(const std::optional<TrafficInfoModel>& a, const std::optional<TrafficInfoModel>& b)
{
    return a.has_value() == b.has_value() &&
           (!a || (a->trafficLimit == b->trafficLimit && a->remainingTraffic == b->remainingTraffic &&
                   a->remainingShare == b->remainingShare && a->strategy == b->strategy && a->resetTime == b->resetTime &&
                   a->isLimited == b->isLimited && a->isLimitExceeded == b->isLimitExceeded));
}
inline bool same(const std::optional<QuestsInfoModel>& a, const std::optional<QuestsInfoModel>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->rollTime == b->rollTime && a->toJsonString() == b->toJsonString()));
}
} // namespace subscription_values

struct SubscriptionInfoState {
    static constexpr bool kValueEquality = true;

    SubscriptionInfoStatus status = SubscriptionInfoStatus::initial;
    bool isStatusActive = false;              // the answer's status is "active"
    bool acceptedTos = false;
    bool isVerified = false;
    QString accountId;                        // the user id at the load
    std::optional<QString> deviceName;
    bool isRegisteredUser = false;            // a non-empty account id is stored
    std::optional<qint64> referralId;         // the answer's id
    std::optional<SubscriptionPlanModel> plan;
    std::optional<qint64> periodDays;         // the plan's period; 0 after an answer without a plan
    qint64 daysRemaining = 0;                 // see remainingDays(); 0 while not active
    std::optional<QString> expirationDate;    // local "dd.MM.yyyy"
    qint64 expirationDateSec = 0;
    bool isImitatingLastDay = false;          // developer switch
    std::chrono::seconds timerTime{0};        // age of the latest discount event
    std::optional<QString> errorMessage;
    bool appliedPromocode = false;
    std::optional<QString> emailAddress;
    bool isRecurring = false;
    bool isDemo = true;                       // the plan's callback is "demo"
    bool isFreePlan = true;                   // not active
    qint64 serverTime = 0;                    // seconds, the developer's test time applied
    bool haveDiscount = false;
    std::optional<QuestsInfoModel> questsInfo;
    bool isFirstDemoDay = false;
    std::optional<TrafficInfoModel> trafficInfo;
    std::optional<TrafficInfoModel> whiteListTrafficInfo;
    bool shouldShowNoSubscriptionPopup = false; // one-shot: the subscription-ended popup

    // The device-linking QR text: <base>/2MSU/srg1g167?<account id>?<device name>; none without
    // an account id or a device name.
    std::optional<QString> getQrAuthLink(const QString& linkBase) const
    {
        if (accountId.isEmpty() || !deviceName)
            return std::nullopt;
        return linkBase + QStringLiteral("/2MSU/srg1g167?") + accountId + QLatin1Char('?') + *deviceName;
    }

    bool operator==(const SubscriptionInfoState& o) const
    {
        using subscription_values::same;
        return status == o.status && isStatusActive == o.isStatusActive && acceptedTos == o.acceptedTos &&
               isVerified == o.isVerified && accountId == o.accountId && deviceName == o.deviceName &&
               isRegisteredUser == o.isRegisteredUser && referralId == o.referralId && same(plan, o.plan) &&
               periodDays == o.periodDays && daysRemaining == o.daysRemaining && expirationDate == o.expirationDate &&
               expirationDateSec == o.expirationDateSec && isImitatingLastDay == o.isImitatingLastDay &&
               timerTime == o.timerTime && errorMessage == o.errorMessage && appliedPromocode == o.appliedPromocode &&
               emailAddress == o.emailAddress && isRecurring == o.isRecurring && isDemo == o.isDemo &&
               isFreePlan == o.isFreePlan && serverTime == o.serverTime && haveDiscount == o.haveDiscount &&
               same(questsInfo, o.questsInfo) && isFirstDemoDay == o.isFirstDemoDay && same(trafficInfo, o.trafficInfo) &&
               same(whiteListTrafficInfo, o.whiteListTrafficInfo) &&
               shouldShowNoSubscriptionPopup == o.shouldShowNoSubscriptionPopup;
    }

    struct Changes {
        std::optional<SubscriptionInfoStatus> status;
        std::optional<bool> isStatusActive;
        std::optional<bool> acceptedTos;
        std::optional<bool> isVerified;
        std::optional<QString> accountId;
        std::optional<QString> deviceName;
        std::optional<bool> isRegisteredUser;
        std::optional<qint64> referralId;
        std::optional<SubscriptionPlanModel> plan;
        std::optional<qint64> periodDays;
        std::optional<qint64> daysRemaining;
        std::optional<QString> expirationDate;
        std::optional<qint64> expirationDateSec;
        std::optional<bool> isImitatingLastDay;
        std::optional<std::chrono::seconds> timerTime;
        std::optional<QString> errorMessage;
        std::optional<bool> appliedPromocode;
        std::optional<QString> emailAddress;
        std::optional<bool> isRecurring;
        std::optional<bool> isDemo;
        std::optional<bool> isFreePlan;
        std::optional<qint64> serverTime;
        std::optional<bool> haveDiscount;
        std::optional<QuestsInfoModel> questsInfo;
        std::optional<bool> isFirstDemoDay;
        std::optional<TrafficInfoModel> trafficInfo;
        std::optional<TrafficInfoModel> whiteListTrafficInfo;
        std::optional<bool> shouldShowNoSubscriptionPopup;
    };
    SubscriptionInfoState copyWith(const Changes& c) const
    {
        SubscriptionInfoState n = *this;
        const auto take = [](auto& field, const auto& given) {
            if (given)
                field = *given;
        };
        take(n.status, c.status);
        take(n.isStatusActive, c.isStatusActive);
        take(n.acceptedTos, c.acceptedTos);
        take(n.isVerified, c.isVerified);
        take(n.accountId, c.accountId);
        take(n.deviceName, c.deviceName);
        take(n.isRegisteredUser, c.isRegisteredUser);
        take(n.referralId, c.referralId);
        take(n.plan, c.plan);
        take(n.periodDays, c.periodDays);
        take(n.daysRemaining, c.daysRemaining);
        take(n.expirationDate, c.expirationDate);
        take(n.expirationDateSec, c.expirationDateSec);
        take(n.isImitatingLastDay, c.isImitatingLastDay);
        take(n.timerTime, c.timerTime);
        take(n.errorMessage, c.errorMessage);
        take(n.appliedPromocode, c.appliedPromocode);
        take(n.emailAddress, c.emailAddress);
        take(n.isRecurring, c.isRecurring);
        take(n.isDemo, c.isDemo);
        take(n.isFreePlan, c.isFreePlan);
        take(n.serverTime, c.serverTime);
        take(n.haveDiscount, c.haveDiscount);
        take(n.questsInfo, c.questsInfo);
        take(n.isFirstDemoDay, c.isFirstDemoDay);
        take(n.trafficInfo, c.trafficInfo);
        take(n.whiteListTrafficInfo, c.whiteListTrafficInfo);
        take(n.shouldShowNoSubscriptionPopup, c.shouldShowNoSubscriptionPopup);
        return n;
    }
};
