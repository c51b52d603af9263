/*
 * Reads and writes one connectivity-test configuration. Both directions use the same five keys, so
 * a stored configuration reads back unchanged; a key renamed on one side only would make stored
 * ones unreadable.
 */
#include "data/models/config_model.h"

#include "data/models/json_reader.h"

ConfigModel ConfigModel::fromJson(const QJsonObject& json)
{
    ConfigModel c;
    c.testName = json::req<QString>(json, "test_name");
    c.lbLocation = json::req<QString>(json, "lb_location");
    c.protocol = json::req<QString>(json, "protocol");
    c.sni = json::req<QString>(json, "sni");
    c.port = json::req<qint64>(json, "port");
    return c;
}

QJsonObject ConfigModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("test_name"), testName},
        {QStringLiteral("lb_location"), lbLocation},
        {QStringLiteral("protocol"), protocol},
        {QStringLiteral("sni"), sni},
        {QStringLiteral("port"), port},
    };
}
