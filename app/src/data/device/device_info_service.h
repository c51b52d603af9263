#pragma once
// Device identity: reads the machine's details once at start into DeviceInfoRepository and forms
// the device hash, the signed device id and the device name from them (device_identity.h).
//
// When the details cannot be read, the hash is formed from a random identifier made once and
// kept in the preference store ("device_fallback_id"), so machines whose details are unreadable
// never share one hash, and so one anonymous account. Every device id formed here is registered
// with the log's secret masking before it is logged.

#include "data/device/device_identity.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceInfoReader;
class DeviceInfoRepository;
class LogHub;

class DeviceInfoService {
public:
    static inline const QString kFallbackIdKey = QStringLiteral("device_fallback_id");

    DeviceInfoService(LogHub& log, std::shared_ptr<DeviceInfoRepository> repository,
                      std::unique_ptr<DeviceInfoReader> reader, QString identifierKey);
    ~DeviceInfoService();

    // Fills the device details; an unreadable platform logs one error line and leaves them empty.
    QCoro::Task<> init();
    QCoro::Task<QString> getDeviceHash();
    QCoro::Task<QString> generateDeviceId();
    QString generateDeviceIdFromHash(const QString& hash);
    // Throws when the details have no name (unreadable platform).
    QString getDeviceName();

private:
    QCoro::Task<> ensureFallbackId();

    LogHub& log_;
    std::shared_ptr<DeviceInfoRepository> repository_;
    std::unique_ptr<DeviceInfoReader> reader_;
    QString identifierKey_;
    std::optional<QString> fallbackId_;
};
