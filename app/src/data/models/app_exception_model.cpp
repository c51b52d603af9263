/*
 * Converts a routed application between its record and its JSON form. The icon is raw bytes in
 * memory and base64 text in JSON; toJson writes the same four keys that fromJson reads, so a
 * written record can be read back.
 */
#include "data/models/app_exception_model.h"

#include "data/models/json_reader.h"

AppExceptionModel AppExceptionModel::fromJson(const QJsonObject& json)
{
    QString name = json::req<QString>(json, "name");
    QString exe = json::req<QString>(json, "exe");
    // A missing outbound is accepted here and becomes direct, unlike the three required keys.
    const ExceptionOutboundType outbound = exceptionOutboundTypeTryParse(json::maybe<QString>(json, "outbound"));
    const QString icon = json::req<QString>(json, "icon");
    return AppExceptionModel(std::move(name), std::move(exe), outbound, json::decodeBase64(icon, QStringLiteral("icon")));
}

QJsonObject AppExceptionModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("name"), name_},
        {QStringLiteral("exe"), exe_},
        {QStringLiteral("outbound"), exceptionOutboundTypeName(outbound_)},
        {QStringLiteral("icon"), QString::fromLatin1(icon_.toBase64())},
    };
}

QString AppExceptionModel::toString() const
{
    return QStringLiteral("AppExceptionModel(name: %1, exe: %2)").arg(name_, exe_);
}
