/*
 * Reads a DNS choice from JSON and writes it as text for storage. The id stays unset after
 * reading, since it is not part of the JSON.
 */
#include "data/models/dns_info_model.h"

#include "data/models/json_reader.h"

DnsInfoModel DnsInfoModel::fromJson(const QJsonObject& json)
{
    DnsInfoModel d;
    d.title = json::req<QString>(json, "title");
    d.description = json::maybe<QString>(json, "description");
    // The key must be present, but an unknown name is accepted as base.
    d.type = dnsServerTypeFromName(json::req<QString>(json, "type"));
    d.serverList = json::textList(json::req<QJsonArray>(json, "server_list"));
    return d;
}

QString DnsInfoModel::toJsonString() const
{
    // QJsonObject would sort its keys and put "description" first, so the text is built from an
    // ordered list.
    return json::orderedObjectText({
        {"title", title},
        {"description", description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)},
        {"type", dnsServerTypeName(type)},
        {"server_list", QJsonArray::fromStringList(serverList)},
    });
}

QString DnsInfoModel::toString() const
{
    return QStringLiteral("DnsInfoModel(id: %1, title: %2, description: %3, serverList: %4)")
        .arg(json::optText(id), title, json::optText(description), json::listText(serverList));
}
