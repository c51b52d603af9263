/*
 * Reads a white-list traffic packet from JSON and describes it as text. Required keys are checked
 * even where the value is dropped, so an incomplete packet is rejected as a whole.
 */
#include "data/models/whitelist_package_model.h"

#include "data/models/json_reader.h"

WhitelistPackageModel WhitelistPackageModel::fromJson(const QJsonObject& json)
{
    WhitelistPackageModel p;
    p.id = json::req<qint64>(json, "id");
    p.name = json::textMap(json::req<QJsonObject>(json, "name"), QStringLiteral("name"));
    p.callback = json::req<QString>(json, "callback");
    p.trafficGb = json::req<qint64>(json, "traffic_gb");
    (void)json::req<qint64>(json, "traffic_bytes");
    p.price = json::req<qint64>(json, "price");
    p.isBestChoice = json::opt<bool>(json, "best_choice", false);
    // Stays empty when absent, unlike the plan model, where a missing discount becomes 0.
    p.discountAmount = json::maybe<qint64>(json, "discount_amount");
    return p;
}

QString WhitelistPackageModel::toString() const
{
    return QStringLiteral("WhitelistPackageModel: id: %1, name: %2, callback: %3, price: %4, isBestChoice: %5, "
                          "discountAmount: %6")
        .arg(QString::number(id), json::mapText(name), callback, QString::number(price), json::boolText(isBestChoice),
             json::optText(discountAmount));
}
