/*
 * Parses a service with its domains and icon, and writes it in the form that toJson gives. The
 * parsed record is built in one step from local values, so a bad key throws before any object
 * exists.
 */
#include "data/models/service_exception_model.h"

#include "data/models/exception_outbound_type.h"
#include "data/models/json_reader.h"

ServiceExceptionModel ServiceExceptionModel::fromJson(const QJsonObject& json)
{
    const qint64 id = json::opt<qint64>(json, "id", 0);
    QString service = json::req<QString>(json, "service");
    // Stays empty when the key is absent; a service without domains is valid.
    QStringList domains;
    if (auto list = json::maybe<QJsonArray>(json, "domain"))
        domains = json::strictTextList(*list, QStringLiteral("domain[]"));
    std::optional<QString> icon = json::maybe<QString>(json, "icon");
    (void)exceptionOutboundTypeTryParse(json::maybe<QString>(json, "outbound"));
    return ServiceExceptionModel(id, std::move(service), std::move(domains), std::move(icon));
}

QJsonObject ServiceExceptionModel::toJson() const
{
    // The icon key is written even without an icon, as an explicit null, so the object has the
    // same four keys in either case.
    return QJsonObject{
        {QStringLiteral("id"), id_},
        {QStringLiteral("service"), name_},
        {QStringLiteral("domains"), QJsonArray::fromStringList(domains_)},
        {QStringLiteral("icon"), icon_ ? QJsonValue(*icon_) : QJsonValue(QJsonValue::Null)},
    };
}

QString ServiceExceptionModel::toString() const
{
    return QStringLiteral("ServiceExceptionModel(id: %1, name: %2)").arg(QString::number(id_), name_);
}
