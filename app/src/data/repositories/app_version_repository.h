#pragma once
// The update check, what it records between runs, and the installer download.

#include "data/datasource/remote/file_download.h"
#include "data/models/update_app_info.h"

#include <QDateTime>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppApi;
class AppVersionStorage;
class LogHub;

class AppVersionRepository {
public:
    AppVersionRepository(LogHub& log, std::shared_ptr<AppApi> api, std::shared_ptr<AppVersionStorage> storage)
        : log_(log), api_(std::move(api)), storage_(std::move(storage)) {}

    [[nodiscard]] QCoro::Task<UpdateAppInfo> checkUpdates();
    // Starts storing the present time as the update date (not awaited; its failure is only
    // logged), then stores the version and waits for that.
    [[nodiscard]] QCoro::Task<> savePreviousAppVersion(QString version);
    // Stores the version without an update date: the first version an installation runs is no
    // update, so it must not bring the after-update rating prompt.
    [[nodiscard]] QCoro::Task<> saveFirstAppVersion(QString version);
    [[nodiscard]] QCoro::Task<std::optional<QString>> getPreviousAppVersion();
    // The stored update date as local date and time.
    [[nodiscard]] QCoro::Task<std::optional<QDateTime>> getLastUpdateDate();
    // Every progress event of the download, until it ends.
    ProgressStream downloadUpdate(QString savePath, QString url);

private:
    LogHub& log_;
    std::shared_ptr<AppApi> api_;
    std::shared_ptr<AppVersionStorage> storage_;
};
