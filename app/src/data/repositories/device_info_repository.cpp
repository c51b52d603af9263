/*
 * Serves the program's name and version from a copy cached in memory on first use, lays a stored
 * test version over it at each request, and passes country-code calls on to the preferences and
 * the IP lookup. The cache keeps the real version throughout, so once a test version is removed
 * the next request shows the real one again.
 */
#include "data/repositories/device_info_repository.h"

#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/ip_api.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "zanto_version.h"

#include <QCoreApplication>

DeviceInfoRepository::DeviceInfoRepository(LogHub& log, std::shared_ptr<IpApi> ipApi,
                                           std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                                           std::shared_ptr<AppVersionStorage> appVersionStorage)
    : log_(log), ipApi_(std::move(ipApi)), deviceInfoStorage_(std::move(deviceInfoStorage)),
      appVersionStorage_(std::move(appVersionStorage))
{
}

PackageInfo DeviceInfoRepository::readPackageInfo()
{
    PackageInfo info;
    // Qt answers with the executable's name when the application has set none. The result is
    // cached by getPlatformInfo, so a name set after its first call is not picked up.
    info.appName = QCoreApplication::applicationName();
    info.packageName = QStringLiteral("zanto_vpn_desktop");
    info.version = QString::fromLatin1(kZantoVersion);
    info.buildNumber = QString::fromLatin1(kZantoBuildNumber);
    return info;
}

QCoro::Task<PackageInfo> DeviceInfoRepository::getPlatformInfo()
{
    // Read anew at each call and not cached, so a toggle shows as soon as its write has landed.
    const std::optional<QString> testVersion = co_await getTestAppVersion();
    if (!packageInfo_)
        packageInfo_ = readPackageInfo();
    if (!testVersion)
        co_return PackageInfo(*packageInfo_);
    log_.debug(QStringLiteral("update_app_cubit установлена тестовая версия приложения = ") + *testVersion);
    // The test version goes into a copy, since writing it to packageInfo_ would lose the real one.
    // With 1.4.0 cached and 9.9.9 stored, the caller gets 9.9.9 and the cache still holds 1.4.0.
    PackageInfo copy = *packageInfo_;
    copy.version = *testVersion;
    co_return copy;
}

QCoro::Task<std::optional<QString>> DeviceInfoRepository::getTestAppVersion()
{
    co_return co_await appVersionStorage_->getTestAppVersion();
}

QCoro::Task<> DeviceInfoRepository::saveTestAppVersion()
{
    const bool stored = (co_await appVersionStorage_->getTestAppVersion()).has_value();
    // The lambda captures the storage and the decision by value and not the repository, which may
    // be gone before the write ends.
    spawn(
        [storage = appVersionStorage_, stored] {
            return stored ? storage->removeTestAppVersion() : storage->saveTestAppVersion();
        },
        QStringLiteral("device_info_repository saveTestAppVersion"));
}

QCoro::Task<> DeviceInfoRepository::saveUserCountryCode(QString code)
{
    co_await deviceInfoStorage_->saveUserCountryCode(std::move(code));
}

QCoro::Task<std::optional<QString>> DeviceInfoRepository::getIpCountryCode()
{
    co_return co_await ipApi_->getIpCountryCode();
}
