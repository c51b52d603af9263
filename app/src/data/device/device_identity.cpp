/*
 * Turns the ordered device details into the strings that identify the device. The signed id starts
 * with the hash and is signed over it, so a changed detail value changes both. Nothing is kept
 * between calls: the same details and key give the same strings.
 */
#include "data/device/device_identity.h"

#include "foundation/core/app_error.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

namespace device_identity {

std::optional<QString> value(const DeviceDetails& details, const QString& key)
{
    // With duplicate keys the first entry wins.
    for (const auto& [k, v] : details)
        if (k == key)
            return v;
    return std::nullopt;
}

QString deviceHash(const DeviceDetails& details)
{
    QStringList values;
    // Only values count, in list order: id "a" and name "b" hash "a|b", and swapping the entries
    // gives another hash.
    for (const auto& entry : details)
        values << entry.second;
    return QString::fromLatin1(
        QCryptographicHash::hash(values.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Md5).toHex());
}

QString deviceIdFromHash(const QString& hash, const QString& key)
{
    const QByteArray signature =
        QMessageAuthenticationCode::hash(hash.toUtf8(), key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return hash + QLatin1Char('_') + QString::fromLatin1(signature);
}

QString deviceName(const DeviceDetails& details)
{
    const auto manufacturer = value(details, QStringLiteral("manufacturer"));
    // An empty manufacturer counts as none and falls through to the name.
    if (manufacturer && !manufacturer->isEmpty())
        return *manufacturer + QLatin1Char(' ') + value(details, QStringLiteral("brand")).value_or(QString());
    if (const auto name = value(details, QStringLiteral("name")))
        return *name;
    throw TypeError(QStringLiteral("the device details have no name"));
}

} // namespace device_identity
