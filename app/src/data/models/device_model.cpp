/*
 * Reads one account device; only the name is required to be text.
 */
#include "data/models/device_model.h"

#include "data/models/json_reader.h"

DeviceModel DeviceModel::fromJson(const QJsonObject& json)
{
    return DeviceModel{json::req<QString>(json, "device_name"), json::textForm(json.value(QLatin1String("mac")))};
}
