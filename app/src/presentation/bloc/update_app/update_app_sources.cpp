/*
 * Connects the update holder to the data layer by forwarding its calls to two repositories and the
 * popup storage. The adapter adds no caching or error handling, so a failure there passes to the
 * holder, and it shares ownership of the three objects it forwards to. The factory hands it out as
 * the interface, so the class itself stays private.
 */
#include "presentation/bloc/update_app/update_app_sources.h"

#include "data/datasource/local/prefs/popup_storage.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/device_info_repository.h"

namespace {

class RealSources : public UpdateAppSources {
public:
    RealSources(std::shared_ptr<AppVersionRepository> versions, std::shared_ptr<DeviceInfoRepository> deviceInfo,
                std::shared_ptr<PopupStorage> popups)
        : versions_(std::move(versions)), deviceInfo_(std::move(deviceInfo)), popups_(std::move(popups))
    {
    }

    QCoro::Task<QString> runningVersion() override
    {
        const PackageInfo info = co_await deviceInfo_->getPlatformInfo();
        co_return info.version;
    }
    QCoro::Task<> saveTestAppVersion() override { co_await deviceInfo_->saveTestAppVersion(); }
    QCoro::Task<UpdateAppInfo> checkUpdates() override { co_return co_await versions_->checkUpdates(); }
    QCoro::Task<std::optional<QString>> getPreviousAppVersion() override
    {
        co_return co_await versions_->getPreviousAppVersion();
    }
    // The version is taken by value so that it lives in the coroutine frame: the holder does not
    // wait for this task, and a reference could dangle after the first suspension.
    QCoro::Task<> savePreviousAppVersion(QString version) override { co_await versions_->savePreviousAppVersion(std::move(version)); }
    QCoro::Task<> saveFirstAppVersion(QString version) override { co_await versions_->saveFirstAppVersion(std::move(version)); }
    QCoro::Task<> setAfterAppUpdatePopupShown(bool shown) override { co_await popups_->saveAfterAppUpdatePopupShown(shown); }
    // Not a coroutine: the stream is returned directly, and the caller awaits the percentages from
    // it.
    ProgressStream downloadUpdate(QString path, QString link) override
    {
        return versions_->downloadUpdate(std::move(path), std::move(link));
    }

private:
    std::shared_ptr<AppVersionRepository> versions_;
    std::shared_ptr<DeviceInfoRepository> deviceInfo_;
    std::shared_ptr<PopupStorage> popups_;
};

} // namespace

std::shared_ptr<UpdateAppSources> updateAppSourcesOf(std::shared_ptr<AppVersionRepository> versions,
                                                     std::shared_ptr<DeviceInfoRepository> deviceInfo,
                                                     std::shared_ptr<PopupStorage> popups)
{
    return std::make_shared<RealSources>(std::move(versions), std::move(deviceInfo), std::move(popups));
}
