#pragma once
// What the update holder needs of the data layer, as the few operations it calls: the running
// version and the developer's test version (DeviceInfoRepository), the update check, the stored
// previous version and the installer download (AppVersionRepository), and
// the after-update mark of the rating prompt (PopupRepository). updateAppSourcesOf() adapts the
// real parts; tests may hand in their own.

#include "data/datasource/remote/file_download.h"
#include "data/models/update_app_info.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppVersionRepository;
class DeviceInfoRepository;
class PopupStorage;

class UpdateAppSources {
public:
    virtual ~UpdateAppSources() = default;
    // The package's version, or the developer test version while one is stored.
    [[nodiscard]] virtual QCoro::Task<QString> runningVersion() = 0;
    [[nodiscard]] virtual QCoro::Task<> saveTestAppVersion() = 0;
    [[nodiscard]] virtual QCoro::Task<UpdateAppInfo> checkUpdates() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> getPreviousAppVersion() = 0;
    // Stores the version and, without waiting for it, the present time as the update date.
    [[nodiscard]] virtual QCoro::Task<> savePreviousAppVersion(QString version) = 0;
    // Stores the version alone, with no update date.
    [[nodiscard]] virtual QCoro::Task<> saveFirstAppVersion(QString version) = 0;
    [[nodiscard]] virtual QCoro::Task<> setAfterAppUpdatePopupShown(bool shown) = 0;
    // Whole percentages ending with 100 once the file is complete (file_download.h).
    virtual ProgressStream downloadUpdate(QString path, QString link) = 0;
};

std::shared_ptr<UpdateAppSources> updateAppSourcesOf(std::shared_ptr<AppVersionRepository> versions,
                                                     std::shared_ptr<DeviceInfoRepository> deviceInfo,
                                                     std::shared_ptr<PopupStorage> popups);
