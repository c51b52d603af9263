#pragma once
// The device details (written once at start by DeviceInfoService), the application's package
// information and the developer's test version.

#include "data/device/device_identity.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppVersionStorage;
class DeviceInfoStorage;
class IpApi;
class LogHub;

struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
    QString buildSignature;
};

class DeviceInfoRepository {
public:
    DeviceInfoRepository(LogHub& log, std::shared_ptr<IpApi> ipApi, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                         std::shared_ptr<AppVersionStorage> appVersionStorage);

    const DeviceDetails& deviceDetails() const { return deviceDetails_; }
    void setDeviceDetails(DeviceDetails details) { deviceDetails_ = std::move(details); }

    // The package information read once per run; its version is the developer's test version
    // while one is set.
    [[nodiscard]] QCoro::Task<PackageInfo> getPlatformInfo();
    [[nodiscard]] QCoro::Task<std::optional<QString>> getTestAppVersion();
    // Toggles the test version: stores it when none is stored, else removes it; the write is
    // started and not waited for.
    [[nodiscard]] QCoro::Task<> saveTestAppVersion();
    [[nodiscard]] QCoro::Task<> saveUserCountryCode(QString code);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getIpCountryCode();

    // What the platform says about this program (its name and version).
    static PackageInfo readPackageInfo();

private:
    LogHub& log_;
    std::shared_ptr<IpApi> ipApi_;
    std::shared_ptr<DeviceInfoStorage> deviceInfoStorage_;
    std::shared_ptr<AppVersionStorage> appVersionStorage_;
    DeviceDetails deviceDetails_;
    std::optional<PackageInfo> packageInfo_;
};
