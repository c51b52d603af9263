/*
 * Builds the account's subscription record from one JSON answer, handing the nested plan, servers
 * and quests to the fromJson of their own models. The record is filled in a local value, so an
 * exception from any level leaves the caller with no half-filled result.
 */
#include "data/models/subscription_info_model.h"

#include "data/models/json_reader.h"

SubscriptionInfoModel SubscriptionInfoModel::fromJson(const QJsonObject& json)
{
    SubscriptionInfoModel s;
    s.id = json::req<qint64>(json, "id");
    s.email = json::opt<QString>(json, "email", QString());
    s.status = json::req<QString>(json, "status");
    s.expDate = json::moment(json::req<qint64>(json, "exp_date"));
    // server_time wins when both times are present. last_update is read only in the other branch,
    // so it is required only when server_time is absent.
    if (auto serverTime = json::maybe<qint64>(json, "server_time"))
        s.serverTime = json::moment(*serverTime);
    else
        s.serverTime = json::moment(json::req<qint64>(json, "last_update"));
    if (auto plan = json::maybe<QJsonObject>(json, "plan"))
        s.plan = SubscriptionPlanModel::fromJson(*plan);
    s.verified = json::opt<bool>(json, "verified", false);
    s.referer = json::opt<QString>(json, "referer", QString());
    s.recurring = json::opt<bool>(json, "recurring", false);
    s.acceptedTos = json::opt<bool>(json, "accepted_tos", false);
    // An absent key leaves the optional empty, while an empty array gives a present list with no
    // entries. One malformed server fails the whole answer.
    if (auto servers = json::maybe<QJsonArray>(json, "servers")) {
        QList<ServerModel> list;
        for (const QJsonValue& server : *servers)
            list << ServerModel::fromJson(json::as<QJsonObject>(server, QStringLiteral("servers[]")));
        s.servers = std::move(list);
    }
    // Has no default, unlike the flags around it: an answer without this key is rejected.
    s.appliedPromocode = json::req<bool>(json, "applied_promocode");
    s.discountedPriceAvailable = json::opt<bool>(json, "discounted_price_available", false);
    if (auto quests = json::maybe<QJsonObject>(json, "quests"))
        s.quests = QuestsInfoModel::fromJson(*quests);
    return s;
}
