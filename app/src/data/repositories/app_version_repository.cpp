/*
 * Joins the API's update check and download with the stored version and update date. The version
 * and the date are separate entries, so one can exist without the other.
 */
#include "data/repositories/app_version_repository.h"

#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/remote/app_api.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"

QCoro::Task<UpdateAppInfo> AppVersionRepository::checkUpdates()
{
    co_return co_await api_->checkCurrentAppVersion();
}

QCoro::Task<> AppVersionRepository::savePreviousAppVersion(QString version)
{
    // Runs on its own, so a failure to store the date does not keep the version from being saved.
    // The date may still be unsaved when this method finishes.
    runDetached(storage_->saveUpdateAppDate(),
                OnFailure::logged(&log_, QStringLiteral("app_version_repository saveUpdateAppDate")));
    co_await storage_->savePreviousAppVersion(std::move(version));
}

QCoro::Task<> AppVersionRepository::saveFirstAppVersion(QString version)
{
    co_await storage_->savePreviousAppVersion(std::move(version));
}

QCoro::Task<std::optional<QString>> AppVersionRepository::getPreviousAppVersion()
{
    co_return co_await storage_->getPreviousAppVersion();
}

QCoro::Task<std::optional<QDateTime>> AppVersionRepository::getLastUpdateDate()
{
    const std::optional<qint64> ms = co_await storage_->getUpdateAppDate();
    // No date is stored until savePreviousAppVersion has run; saveFirstAppVersion leaves it empty.
    if (!ms)
        co_return std::nullopt;
    co_return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

ProgressStream AppVersionRepository::downloadUpdate(QString savePath, QString url)
{
    return api_->downloadUpdate(std::move(savePath), std::move(url));
}
