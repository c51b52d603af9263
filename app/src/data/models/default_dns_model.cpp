/*
 * Converts the two DNS address lists between JSON and string lists, keeping their order. An empty
 * array is accepted, a missing one is not.
 */
#include "data/models/default_dns_model.h"

#include "data/models/json_reader.h"

DefaultDnsModel DefaultDnsModel::fromJson(const QJsonObject& json)
{
    DefaultDnsModel d;
    d.defaultList = json::textList(json::req<QJsonArray>(json, "default"));
    d.adFree = json::textList(json::req<QJsonArray>(json, "ad_free"));
    return d;
}

QJsonObject DefaultDnsModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("default"), QJsonArray::fromStringList(defaultList)},
        {QStringLiteral("ad_free"), QJsonArray::fromStringList(adFree)},
    };
}

QString DefaultDnsModel::toString() const
{
    // The printed name differs from the type's name, which matters when searching logs.
    return QStringLiteral("DnsCategoriesModel(base: %1, adFree: %2)")
        .arg(json::listText(defaultList), json::listText(adFree));
}
