/*
 * Reads and changes the split tunnelling exceptions along two paths: applications go to the local
 * database without a user id, while a user's domains and services need the stored user id first
 * and then a backend call. The running processes come from the inspector, and theirs is the one
 * failure turned into an empty list here; the others pass to the caller. None of these calls
 * touches the in-memory exception list, which changes only through setExceptionList.
 */
#include "data/repositories/exceptions_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/remote/app_api.h"
#include "foundation/core/app_error.h"
#include "foundation/logging/log_hub.h"
#include "windows_app_inspector/windows_app_inspector.h"

#include <QJsonObject>

#include <algorithm>

ExceptionsRepository::ExceptionsRepository(std::shared_ptr<AppApi> api, std::shared_ptr<DeviceInfoStorage> deviceInfoStorage,
                                           std::shared_ptr<AppExceptionsDatabase> database, LogHub& log,
                                           std::shared_ptr<WindowsAppInspector> inspector)
    : api_(std::move(api)), deviceInfoStorage_(std::move(deviceInfoStorage)), database_(std::move(database)), log_(log),
      inspector_(std::move(inspector))
{
}

QCoro::Task<QList<AppExceptionModel>> ExceptionsRepository::getSavedApps(ExceptionOutboundType kind)
{
    co_return co_await database_->getSavedApps(kind);
}

QCoro::Task<QList<AppExceptionModel>> ExceptionsRepository::getRunningProcesses()
{
    // The try spans the conversion and the sort as well as the inspector call, so a failure midway
    // drops the partly filled list. An empty result can thus mean no entries or a failure, and
    // only the log tells them apart.
    try {
        QList<AppExceptionModel> apps;
        for (const QVariantMap& entry : co_await inspector_->getRunningProcesses())
            apps << AppExceptionModel::fromJson(QJsonObject::fromVariantMap(entry));
        // Stable, so entries with equal names keep the inspector's order. The comparison goes by
        // character code and is case-sensitive: "Zebra" comes before "apple".
        std::stable_sort(apps.begin(), apps.end(),
                         [](const AppExceptionModel& a, const AppExceptionModel& b) { return a.name() < b.name(); });
        co_return apps;
    } catch (...) {
        log_.error(QStringLiteral("exceptions_repository getRunningProcesses error: ") +
                   errorText(std::current_exception()));
    }
    co_return QList<AppExceptionModel>();
}

QCoro::Task<QList<DomainExceptionModel>> ExceptionsRepository::getDomains(ExceptionOutboundType kind)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getExceptionsDomains(userId, kind);
}

QCoro::Task<QList<ServiceExceptionModel>> ExceptionsRepository::getServices(ExceptionOutboundType kind)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_return co_await api_->getExceptionsServices(userId, kind);
}

QCoro::Task<QList<ServiceExceptionModel>> ExceptionsRepository::getDefaultServices()
{
    co_return co_await api_->getDefaultExceptionsServices();
}

QCoro::Task<DomainExceptionModel> ExceptionsRepository::addDomain(DomainExceptionModel domain, ExceptionOutboundType kind)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    // Only the name, the user id and the kind are sent. The id that comes back goes into the
    // returned copy, and deleteDomain later needs it to name the entry.
    const qint64 id = co_await api_->addExceptionsDomain(userId, domain.name(), kind);
    co_return domain.copyWith(id);
}

QCoro::Task<> ExceptionsRepository::addApps(QList<AppExceptionModel> apps, ExceptionOutboundType kind)
{
    // Each model is rebuilt with the given kind, since the incoming one may carry another. Nothing
    // takes back earlier saves: when the second of three fails, the first stays stored and the
    // third is not tried.
    for (const AppExceptionModel& app : apps)
        co_await database_->saveAppException(AppExceptionModel(app.name(), app.exe(), kind, app.icon()), kind);
}

QCoro::Task<QList<ServiceExceptionModel>> ExceptionsRepository::addServices(QList<ServiceExceptionModel> services,
                                                                           ExceptionOutboundType kind)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    const QJsonObject ids = co_await api_->addExceptionsServices(userId, services, kind);
    QList<ServiceExceptionModel> out;
    // Ids are matched by name and not by position, and the output keeps the order of the input.
    // For services a and b, an answer of {"a": 7} gives a the id 7 and b the id 0; a value that is
    // not a whole number also gives 0.
    for (const ServiceExceptionModel& service : services)
        out << service.copyWith(ids.value(service.name()).toInteger(0));
    co_return out;
}

QCoro::Task<> ExceptionsRepository::deleteApp(AppExceptionModel app, ExceptionOutboundType kind)
{
    // The exe picks the entry within the given kind; the name plays no part.
    co_await database_->removeAppException(app.exe(), kind);
}

QCoro::Task<> ExceptionsRepository::deleteAllApps(ExceptionOutboundType kind)
{
    co_await database_->clearData(kind);
}

QCoro::Task<> ExceptionsRepository::deleteService(ServiceExceptionModel service)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    // No kind is passed here, so the service must carry the id the backend assigned to it.
    co_await api_->deleteExceptionsService(userId, service.id());
}

QCoro::Task<> ExceptionsRepository::deleteAllServices(ExceptionOutboundType kind)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->deleteAllExceptionsServices(userId, kind);
}

QCoro::Task<> ExceptionsRepository::deleteDomain(DomainExceptionModel domain)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->deleteExceptionsDomain(userId, domain.id());
}

QCoro::Task<> ExceptionsRepository::deleteAllDomains(ExceptionOutboundType kind)
{
    const QString userId = co_await deviceInfoStorage_->getUserId();
    co_await api_->deleteAllExceptionsDomains(userId, kind);
}
