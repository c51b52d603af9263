#pragma once
// Device identity: reads the machine's details once at start into DeviceInfoRepository and forms
// the device hash, the signed device id and the device name from them (device_identity.h).
//
// When the details cannot be read, the hash is formed from a random identifier made once and
// kept by DeviceInfoStorage ("device_fallback_id"), so machines whose details are unreadable
// never share one hash, and so one anonymous account. Every device id formed here is registered
// with the log's secret masking before it is logged.

#include "data/device/device_identity.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeviceInfoReader;
class DeviceInfoRepository;
class DeviceInfoStorage;
class LogHub;

class DeviceInfoService {
public:
    DeviceInfoService(LogHub& log, std::shared_ptr<DeviceInfoRepository> repository, std::shared_ptr<DeviceInfoStorage> storage,
                      std::unique_ptr<DeviceInfoReader> reader, QString identifierKey);
    ~DeviceInfoService();

    // Fills the device details; an unreadable platform logs one error line and leaves them empty.
    [[nodiscard]] QCoro::Task<> init();
    [[nodiscard]] QCoro::Task<QString> getDeviceHash();
    [[nodiscard]] QCoro::Task<QString> generateDeviceId();
    QString generateDeviceIdFromHash(const QString& hash);
    // Throws when the details have no name (unreadable platform).
    QString getDeviceName();

private:
    [[nodiscard]] QCoro::Task<> ensureFallbackId();

    LogHub& log_;
    std::shared_ptr<DeviceInfoRepository> repository_;
    std::shared_ptr<DeviceInfoStorage> storage_;
    std::unique_ptr<DeviceInfoReader> reader_;
    QString identifierKey_;
    std::optional<QString> fallbackId_;
};
