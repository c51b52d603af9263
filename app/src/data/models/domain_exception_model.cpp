/*
 * Converts a domain rule from and to JSON. The two forms differ: fromJson needs "domain" while
 * toJson writes "name", so the output of one cannot be fed to the other.
 */
#include "data/models/domain_exception_model.h"

#include "data/models/json_reader.h"

DomainExceptionModel DomainExceptionModel::fromJson(const QJsonObject& json)
{
    // 0 stands for a rule that came without an id.
    const qint64 id = json::opt<qint64>(json, "id", 0);
    QString domain = json::req<QString>(json, "domain");
    const ExceptionOutboundType outbound = exceptionOutboundTypeTryParse(json::maybe<QString>(json, "outbound"));
    return DomainExceptionModel(id, std::move(domain), outbound);
}

QJsonObject DomainExceptionModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id_},
        {QStringLiteral("name"), name_},
        {QStringLiteral("outbound"), exceptionOutboundTypeName(outbound_)},
    };
}

QString DomainExceptionModel::toString() const
{
    return QStringLiteral("DomainExceptionModel(id: %1, name: %2)").arg(QString::number(id_), name_);
}
