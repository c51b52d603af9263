#pragma once
// The account's subscription answer. Parsed only: the subscription cache stores its fields one
// by one (the plan as SubscriptionPlanModel::toJson, the quests as QuestsInfoModel::toJsonString).

#include "data/models/quests_info_model.h"
#include "data/models/server_model.h"
#include "data/models/subscription_plan_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct SubscriptionInfoModel {
    qint64 id = 0;
    QString email;
    QString status; // "active" marks an active subscription
    qint64 expDate = 0;    // seconds since 1970
    qint64 serverTime = 0; // server_time, else last_update
    std::optional<SubscriptionPlanModel> plan;
    bool verified = false;
    QString referer;
    bool recurring = false;
    bool acceptedTos = false;
    std::optional<QList<ServerModel>> servers;
    bool appliedPromocode = false;
    bool discountedPriceAvailable = false;
    std::optional<QuestsInfoModel> quests;

    // id, status, exp_date, server_time or last_update, and applied_promocode are required;
    // throws TypeError otherwise (also for a malformed nested plan, server or quests object).
    static SubscriptionInfoModel fromJson(const QJsonObject& json);
};
