/*
 * Answers subscription and traffic requests from JSON picked out of the data document, with the
 * user's purchases laid over it. install copies the plans, packets and both answers into the
 * object once; its handlers build a new answer for each request, so a purchase shows in the next
 * one. The stored document values are not changed by a purchase.
 */
#include "standin_account.h"
#include "standin_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The JSON body of the document's route, or none when it has no plain 200 JSON answer.
std::optional<QJsonValue> routeJson(const QJsonObject& document, const QString& method, const QString& path)
{
    std::optional<QJsonValue> body;
    // The loop has no early exit, so the last matching entry decides: a later one with status 500
    // clears the body an earlier one gave. A missing status counts as 200.
    for (const QJsonValue& entry : document.value(QStringLiteral("routes")).toArray()) {
        const QJsonObject route = entry.toObject();
        if (route.value(QStringLiteral("method")).toString() == method && route.value(QStringLiteral("path")).toString() == path)
            body = route.value(QStringLiteral("status")).toInt(200) == 200 && route.contains(QStringLiteral("json"))
                       ? std::optional(route.value(QStringLiteral("json")))
                       : std::nullopt;
    }
    return body;
}

FakeAnswer json(const QJsonObject& body) { return FakeAnswer::json(QJsonDocument(body).toJson(QJsonDocument::Compact)); }

} // namespace

void StandinAccount::install(FakeBackend& backend, const QJsonObject& document)
{
    const QString get = QStringLiteral("GET");
    // Without a usable plan list the map stays empty, and purchase then finds no plan to apply.
    for (const QJsonValue& plan : routeJson(document, get, QStringLiteral("/payment/plans")).value_or(QJsonArray{}).toArray())
        plans_.insert(plan.toObject().value(QStringLiteral("callback")).toString(), plan.toObject());
    for (const QJsonValue& packet : routeJson(document, get, QStringLiteral("/payment/whitelist-packets")).value_or(QJsonArray{}).toArray())
        packetBytes_.insert(packet.toObject().value(QStringLiteral("callback")).toString(),
                            packet.toObject().value(QStringLiteral("traffic_bytes")).toInteger());

    if (const auto body = routeJson(document, get, QStringLiteral("/subscription/*")); body && body->isObject()) {
        subscription_ = body->toObject();
        backend.on(get, QStringLiteral("/subscription/*"), [this](const FakeRequest&) { return json(subscription()); });
    }
    if (const auto body = routeJson(document, get, QStringLiteral("/used-data/*")); body && body->isObject()) {
        traffic_ = body->toObject();
        backend.on(get, QStringLiteral("/used-data/*"), [this](const FakeRequest& r) {
            return json(traffic(r.query.queryItemValue(QStringLiteral("wl")) == QLatin1String("1")));
        });
    }
}

void StandinAccount::purchase(const QString& product)
{
    // Packets are looked up first, so an identifier found in both maps counts as a packet. Buying
    // the same packet again adds its bytes again.
    if (packetBytes_.contains(product)) {
        boughtWhiteListBytes_ += packetBytes_.value(product);
        return;
    }
    if (!plans_.contains(product))
        return;
    const QJsonObject plan = plans_.value(product);
    // subscription() already includes an earlier purchase, so plans add up. With a period of 30,
    // an expiry 10 days ahead moves to 40 days ahead, while one that passed yesterday becomes 30
    // days from now. A missing date reads as 0, so now wins.
    const qint64 from = std::max(subscription().value(QStringLiteral("exp_date")).toInteger(), QDateTime::currentSecsSinceEpoch());
    expiry_ = from + plan.value(QStringLiteral("period")).toInteger() * 86400;
    boughtPlan_ = plan;
}

QJsonObject StandinAccount::subscription() const
{
    QJsonObject out = expandStandinTimes(subscription_).toObject();
    // purchase sets the plan and the expiry together, so a bought plan means expiry_ holds a value
    // too.
    if (boughtPlan_) {
        out.insert(QStringLiteral("plan"), *boughtPlan_);
        out.insert(QStringLiteral("status"), QStringLiteral("active"));
        out.insert(QStringLiteral("exp_date"), double(*expiry_));
    }
    return out;
}

QJsonObject StandinAccount::traffic(bool whiteList) const
{
    QJsonObject out = expandStandinTimes(traffic_).toObject();
    // With a limit of 1000 and two packets of 500 bought, the white-list answer says 2000 and the
    // ordinary one stays at 1000.
    if (whiteList)
        out.insert(QStringLiteral("traffic_limit"), double(out.value(QStringLiteral("traffic_limit")).toInteger() + boughtWhiteListBytes_));
    return out;
}
