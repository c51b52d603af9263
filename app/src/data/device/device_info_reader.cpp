/*
 * Asks QSysInfo for the machine id and the host name and turns an empty answer, which is how Qt
 * reports a failure, into an exception, so callers can treat a returned text as a real value.
 */
#include "data/device/device_info_reader.h"

#include "foundation/core/app_error.h"

#include <QSysInfo>

namespace {

class SystemDeviceInfoReader : public DeviceInfoReader {
public:
    QString machineId() override
    {
        const QByteArray id = QSysInfo::machineUniqueId();
        if (id.isEmpty())
            throw Exception(QStringLiteral("the machine id cannot be read"));
        return QString::fromLatin1(id);
    }
    QString computerName() override
    {
        const QString name = QSysInfo::machineHostName();
        if (name.isEmpty())
            throw Exception(QStringLiteral("the computer name cannot be read"));
        return name;
    }
};

} // namespace

std::unique_ptr<DeviceInfoReader> DeviceInfoReader::system()
{
    return std::make_unique<SystemDeviceInfoReader>();
}
