#pragma once
// How the device hash, the signed device id and the device name are formed from the device
// details (an ordered list of entries; on Windows "id" then "name").
//
//   deviceHash     MD5 of the UTF-8 values joined with "|", 32 lower-case hex characters
//   deviceIdFrom   hash + "_" + HMAC-SHA256(key, hash), 64 lower-case hex characters (97 in all)
//   deviceName     "manufacturer" + " " + "brand" when there is a manufacturer, else "name";
//                  throws when the details have neither

#include <QList>
#include <QString>

#include <optional>
#include <utility>

using DeviceDetails = QList<std::pair<QString, QString>>;

namespace device_identity {

std::optional<QString> value(const DeviceDetails& details, const QString& key);
QString deviceHash(const DeviceDetails& details);
QString deviceIdFromHash(const QString& hash, const QString& key);
QString deviceName(const DeviceDetails& details);

} // namespace device_identity
