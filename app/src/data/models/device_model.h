#pragma once
// One device of the account.

#include <QJsonObject>
#include <QString>

struct DeviceModel {
    QString deviceName;
    QString mac; // any JSON value in its text form; "null" when absent

    // device_name is required; throws TypeError otherwise.
    static DeviceModel fromJson(const QJsonObject& json);
};
